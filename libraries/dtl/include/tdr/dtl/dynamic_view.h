// Views whose columns are described by the data source at run time, over variant rows.
#pragma once

#include <tdr/dtl/column_info.h>
#include <tdr/dtl/view.h>

#include <vector>

namespace dtl {

// Binds the fields of a variant row as result columns, or (parameter binder) its parameters.
class DynamicRowBCA {
public:
    DynamicRowBCA(const VariantRowFields& fields, int key_mode, const std::vector<tstring>& auto_keys);
    // A copy; with params set it keeps only the parameter fields and binds parameters.
    DynamicRowBCA(const DynamicRowBCA& other, bool params);
    DynamicRowBCA(const DynamicRowBCA& other) = default;

    void operator()(BoundIOs& io, variant_row& row) const;
    // Removes the auto-key columns from the bindings of an insert or update; returns their names.
    std::vector<tstring> RemoveAutoKeys(BoundIOs& io, int kind) const;

    const VariantRowFields& Fields() const { return fields; }
    const std::vector<tstring>& AutoKeys() const { return auto_keys; }
    void SetAutoKeys(const std::vector<tstring>& keys) { auto_keys = keys; }

private:
    VariantRowFields fields;
    std::vector<tstring> auto_keys;
    int key_mode;
    bool params;
};

class DynamicDBView : public DBView<variant_row, variant_row> {
public:
    typedef DBViewArgs<variant_row, variant_row> Args;

    explicit DynamicDBView(Args args);
    // A new row laid out like the view's rows: field 0 NULL, the others not.
    variant_row MakeRow();

private:
    static const Args& Describe(Args& args);
};

}  // namespace dtl
