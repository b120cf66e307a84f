/*
 * Maps variant_row fields to database columns and parameters for a view whose fields are looked up
 * at run time. Describe obtains the field layout and wraps it in a DynamicRowBCA before the DBView
 * base is built; the constructor then derives a second binder for the parameters. Calling a binder
 * gives an empty row its layout and buffer, then records field addresses in a BoundIOs. The two
 * validators carry null state between those bindings and the row, so both depend on field indexes
 * matching the row's layout.
 */
#include <tdr/dtl/dynamic_view.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace dtl {

// ---- validators of variant rows ----

bool DefaultSelValidate<variant_row>::operator()(BoundIOs& io, variant_row& row) {
    // Null flags are rebuilt from scratch, so one left by an earlier record cannot survive into
    // this one.
    row.ClearAllNulls();
    for (const auto& b : io) {
        const BoundIO& bound = b.second;
        // Input-only parameters are skipped because the database writes nothing back to them, so
        // their indicators say nothing about the result.
        const bool read_back = bound.IsColumn() || (bound.IsParam() && (bound.GetParamDirection() == SQL_PARAM_OUTPUT ||
                                                                        bound.GetParamDirection() == SQL_PARAM_INPUT_OUTPUT));
        // A negative field index means the binding has no field in the row, and casting it to
        // size_t would give a huge index.
        if (read_back && bound.IsNull() && bound.GetFieldIndex() >= 0)
            row.SetNull(std::size_t(bound.GetFieldIndex()));
    }
    return true;
}

// Carries the row's nulls into the bindings ahead of a write, and raises when a timestamp field
// that is not null was left all zero. Returns true in every case that does not throw.
bool DefaultInsValidate<variant_row>::operator()(BoundIOs& io, variant_row& row) {
    io.ResetIndicators();
    for (auto& b : io) {
        BoundIO& bound = b.second;
        std::size_t index;
        try {
            // Parameters are found by number, columns by name.
            index = bound.IsParam() ? std::size_t(std::atoi(bound.GetName().c_str())) : row[bound.GetName()].Index();
            // A negative number turns into a very large size_t in the cast, so this one test
            // rejects both ends of the range.
            if (index >= row.FieldCount())
                throw std::out_of_range("no such field");
        } catch (const std::exception&) {
            // An unknown column name is an error for the caller. A parameter without a matching
            // field is left as not null and skipped.
            if (!bound.IsParam())
                throw;
            bound.ResetIndicator();
            continue;
        }
        if (row.IsNull(index)) {
            bound.SetNull();
            continue;
        }
        bound.ResetIndicator();
        if (row.GetFields()->types[index].type_id == TYPEID_TIMESTAMP) {
            TIMESTAMP_STRUCT ts;
            // The bytes are copied out instead of being read through a cast pointer, since a
            // field's offset in the row buffer need not suit the alignment of TIMESTAMP_STRUCT.
            std::memcpy(&ts, row.GetDataPtr() + row.GetFields()->offsets[index], sizeof ts);
            const TIMESTAMP_STRUCT zero = {};
            // CompareTimestamp returns true on equality, so this branch is taken when every part
            // of the date is zero.
            if (CompareTimestamp(ts, zero))
                Raise<VariantException>(tstring("DefaultInsValidate<variant_row>()"),
                                        "Uninitialized date field '" + bound.GetName() + "' in variant_row!");
        }
    }
    return true;
}

// ---- binder ----

namespace {

// Keeps the relative order of the chosen fields but renumbers them: from column A, parameter P,
// column B, the column layout is A at 0 and B at 1.
VariantRowFields Filtered(const VariantRowFields& all, bool params) {
    VariantRowFields out;
    for (std::size_t i = 0; i < all.types.size(); ++i)
        if (all.types[i].is_param == params)
            out.AddField(all.types[i], all.names[i]);
    return out;
}

}  // namespace

DynamicRowBCA::DynamicRowBCA(const VariantRowFields& fields_, int key_mode_, const std::vector<tstring>& auto_keys_)
    : fields(fields_), auto_keys(auto_keys_), key_mode(key_mode_), params(false) {}

// With params_ set, the copy keeps just the parameter fields. Otherwise it keeps the full list,
// and the call operator filters out the parameters when it lays out an empty row.
DynamicRowBCA::DynamicRowBCA(const DynamicRowBCA& other, bool params_)
    : fields(params_ ? Filtered(other.fields, true) : other.fields), auto_keys(other.auto_keys),
      key_mode(other.key_mode), params(params_) {}

// A row that already has fields keeps its own layout, and the loop picks the matching kind out of
// it. The addresses bound here point into the row's buffer, so they hold only while that buffer
// stays in place.
void DynamicRowBCA::operator()(BoundIOs& io, variant_row& row) const {
    if (!row.GetFields()) {
        const VariantRowFields layout = params ? fields : Filtered(fields, false);
        row = variant_row(layout.types, layout.names);
    }
    // The buffer has to exist before its address is taken, because every binding below is an
    // offset from it.
    row.EnsureBuffer();
    BYTE* buffer = row.GetDataPtr();
    io.SetBaseObject(buffer, row.RowSize(), TypeName<variant_row>());
    const VariantRowFields& layout = *row.GetFields();
    int param_number = 0;
    for (std::size_t i = 0; i < layout.types.size(); ++i) {
        const TypeTranslation& type = layout.types[i];
        BYTE* address = buffer + layout.offsets[i];
        if (!params && !type.is_param) {
            BoundIO& b = io.BindColumnByName(layout.names[i]);
            b.InitFromField(type, address, buffer, row.RowSize(), int(i));
            b.SetColumnNumber(int(i));
        } else if (params && type.is_param) {
            // Parameters are numbered from 0 by their own counter while the field index stays i.
            // In a layout A, P, B, parameter P gets number 0 and field index 1.
            BoundIO& b = io.BindParamByNumber(param_number++);
            b.InitFromField(type, address, buffer, row.RowSize(), int(i));
            b.SetParamDirection(SQL_PARAM_INPUT);
            b.SetMode(BoundIO::PARAM);
        }
    }
}

// Drops the auto keys from an insert or update and returns the names removed; other statement
// kinds are left alone. The work is done on a copy and swapped in at the end, so an exception
// midway leaves io as it was.
std::vector<tstring> DynamicRowBCA::RemoveAutoKeys(BoundIOs& io, int kind) const {
    std::vector<tstring> removed;
    if ((kind != INSERT_QUERY && kind != UPDATE_QUERY) || auto_keys.empty())
        return removed;
    BoundIOs copy(io);
    for (const tstring& key : auto_keys) {
        if (!copy.Has(key) || !copy[key].IsColumn())
            continue;
        const int number = copy[key].GetColumnNumber();
        // Closes the gap in the column numbers. With ID 0, NAME 1 and AGE 2, removing ID leaves
        // NAME 0 and AGE 1.
        for (auto& b : copy)
            if (b.second.IsColumn() && b.second.GetColumnNumber() > number)
                b.second.SetColumnNumber(b.second.GetColumnNumber() - 1);
        copy.Erase(key);
        removed.push_back(key);
    }
    io.swap(copy);
    return removed;
}

// A VariantException from the cast counts as having no auto keys, so the caller gets an empty list
// and not an error.
std::vector<tstring> RemoveAutoKeys(BCAWrap<variant_row>& bca, BoundIOs& io, int kind) {
    try {
        return bca.CastFromBase<DynamicRowBCA>("BCAWrap::CastFromBase()")->RemoveAutoKeys(io, kind);
    } catch (const VariantException&) {
        return std::vector<tstring>();
    }
}

// ---- view ----

const DynamicDBView::Args& DynamicDBView::Describe(Args& args) {
    // This runs while the base class is being initialised, so it may use args but no member of the
    // view.
    const VariantRowFields fields = GetFieldInfo(args.tables, args.fields, args.postfix, args.keys, args.auto_keys,
                                                 args.key_mode, *args.connection);
    args.SetBCA(DynamicRowBCA(fields, args.key_mode, std::vector<tstring>()));
    return args;
}

DynamicDBView::DynamicDBView(Args args) : DBView<variant_row, variant_row>(Describe(args)) {
    DynamicRowBCA* columns = MutableBCA().CastFromBase<DynamicRowBCA>("BCAWrap::CastFromBase()");
    // The parameter binder is copied before the auto keys are set below, so it carries none.
    SetBPA(DynamicRowBCA(*columns, true));
    if (args.key_mode == 2) {
        SetKeys(args.keys);
        columns->SetAutoKeys(args.auto_keys);
    }
}

// Binding into a throwaway BoundIOs is done for its side effect: the empty row receives its layout
// and buffer.
variant_row DynamicDBView::MakeRow() {
    variant_row row;
    BoundIOs io;
    GetBCA()(io, row);
    return row;
}

}  // namespace dtl
