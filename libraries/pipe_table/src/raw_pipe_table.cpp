/*
 * Builds a pipe table record by sending each row of fields down a chain of handlers, where the
 * first field decides which handler takes it. That handler checks the field count and writes into
 * the one record that the handlers share through a plain pointer. Rows may come in any order; a
 * later R, S or V row replaces what an earlier one set, while Z rows add sizes. The record reaches
 * pimpl only after the last row was accepted, so a bad row leaves no half-filled object behind.
 */
#include "tdr/pipe_table/raw_pipe_table.h"

#include <stdexcept>

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>

#include "tdr/utility/logging.h"

namespace tdr {
namespace pipe_table {

raw_size::raw_size(std::wstring schedule, std::wstring size_in, std::wstring size_mm, double inside_diameter_in,
                   double thickness_in, double inside_diameter_mm, double thickness_mm)
    : schedule(std::move(schedule)),
      size_in(std::move(size_in)),
      size_mm(std::move(size_mm)),
      inside_diameter_in(inside_diameter_in),
      thickness_in(thickness_in),
      inside_diameter_mm(inside_diameter_mm),
      thickness_mm(thickness_mm)
{
}

// Values that no row sets keep their defaults: empty texts, zero numbers and both unit flags off.
struct raw_ptbl::impl {
    explicit impl(const std::wstring& name) : name(name) {}

    std::wstring name;
    std::wstring standard;
    double roughness_in = 0.0;
    double roughness_mm = 0.0;
    double hazen_williams_c = 0.0;
    version_record version;
    size_map sizes;
    // The two flags are independent. A file may set both or neither, and nothing here rejects
    // that; the choice of columns is made by whoever uses the record.
    bool us = false;
    bool metric = false;

    // Chain of responsibility: each handler takes the lines of its kind and passes the rest on.
    class read_line {
    public:
        virtual ~read_line() = default;
        void set_next(boost::shared_ptr<read_line> handler) { next = std::move(handler); }
        // Passes the row on unchanged. A row that ran off the end of the chain would vanish
        // silently, which is why the chain must end in a handler that does not call this.
        virtual void read(const field_list& fields)
        {
            if (next) next->read(fields);
        }

    private:
        boost::shared_ptr<read_line> next;
    };

    // A handler of one line kind, writing into the record under construction.
    class read_kind : public read_line {
    public:
        // min_fields counts the kind field too, so 8 means the kind and seven values. kind and
        // too_few are kept as pointers and must outlive the handler, as string literals do.
        read_kind(impl* record, const wchar_t* kind, std::size_t min_fields, const char* too_few)
            : record(record), kind(kind), min_fields(min_fields), too_few(too_few)
        {
        }
        void read(const field_list& fields) override
        {
            // The whole first field must match, including its case, so "z" or "SZ" moves on.
            // front() needs a row with at least one field. Fields beyond those a handler uses are
            // ignored.
            if (fields.front() != kind) return read_line::read(fields);
            if (fields.size() < min_fields)
                utility::throw_logged<std::runtime_error>(too_few + narrow(fields.front()), __FILE__, __LINE__);
            take(fields);
        }

    protected:
        virtual void take(const field_list& fields) = 0;
        // The whole field must be a number: "2 in" or an empty field throws
        // boost::bad_lexical_cast. That is not a std::runtime_error, so callers that want to catch
        // every bad row need std::exception.
        static double number(const std::wstring& field) { return boost::lexical_cast<double>(field); }

        impl* record;

    private:
        const wchar_t* kind;
        std::size_t min_fields;
        const char* too_few;
    };

    class read_line_starts_with_Z : public read_kind {
    public:
        explicit read_line_starts_with_Z(impl* r) : read_kind(r, L"Z", 8, "z line with the too few fields: ") {}
        void take(const field_list& f) override
        {
            // The first three values stay text, then come the inch pair and the millimetre pair.
            // The row Z, 40, 2, 50, 2.0, 0.154, 50.8, 3.912 gives schedule "40", nominal sizes "2"
            // and "50", inside diameter 2.0 in and thickness 0.154 in, then 50.8 mm and 3.912 mm.
            raw_size size(f[1], f[2], f[3], number(f[4]), number(f[5]), number(f[6]), number(f[7]));
            record->sizes.emplace(f[1], std::move(size));
        }
    };

    class read_line_starts_with_R : public read_kind {
    public:
        explicit read_line_starts_with_R(impl* r) : read_kind(r, L"R", 3, "r line with the too few fields: ") {}
        void take(const field_list& f) override
        {
            record->roughness_in = number(f[1]);
            record->roughness_mm = number(f[2]);
            // The C field is optional. When it is absent or empty the value becomes 0, which also
            // wipes out a value from an earlier R row.
            record->hazen_williams_c = f.size() >= 4 && !f[3].empty() ? number(f[3]) : 0.0;
        }
    };

    class read_line_starts_with_S : public read_kind {
    public:
        explicit read_line_starts_with_S(impl* r) : read_kind(r, L"S", 2, "s line with the too few fields: ") {}
        void take(const field_list& f) override { record->standard = f[1]; }
    };

    class read_line_starts_with_V : public read_kind {
    public:
        explicit read_line_starts_with_V(impl* r) : read_kind(r, L"V", 5, "v line with the too few fields: ") {}
        void take(const field_list& f) override
        {
            version_record v;
            v.version = f[1];
            v.tag = f[2];
            v.number_1 = number(f[3]);
            v.number_2 = number(f[4]);
            record->version = v;
        }
    };

    class read_line_starts_with_U : public read_kind {
    public:
        // The kind alone is enough, so the count check cannot fail and its message stays empty.
        explicit read_line_starts_with_U(impl* r) : read_kind(r, L"U", 1, "") {}
        void take(const field_list&) override { record->us = true; }
    };

    class read_line_starts_with_M : public read_kind {
    public:
        explicit read_line_starts_with_M(impl* r) : read_kind(r, L"M", 1, "") {}
        void take(const field_list&) override { record->metric = true; }
    };

    // Last in the chain: empty lines and comments (a lone "*", a lone blank, ...) are ignored,
    // anything else is an error.
    class read_other_lines : public read_line {
    public:
        void read(const field_list& fields) override
        {
            const std::wstring& id = fields.front();
            // This looks for the field as a piece of " UM*", so "*", " " and "UM*" pass, while
            // "**" and "* " do not, as those characters do not stand side by side in that order. A
            // plain "U" or "M" never gets this far, because its own handler takes it.
            if (id.empty() || (id.size() <= 4 && std::wstring(L" UM*").find(id) != std::wstring::npos)) return;
            utility::throw_logged<std::runtime_error>("Pipe-Spec line with invalid id field: " + narrow(id),
                                                      __FILE__, __LINE__);
        }
    };
};

raw_ptbl::raw_ptbl(const std::vector<field_list>& lines, const std::wstring& name)
{
    auto record = boost::make_shared<impl>(name);
    // The handlers hold this plain pointer, which stays valid because record is declared before
    // the chain and so outlives it.
    impl* r = record.get();
    const boost::shared_ptr<impl::read_line> chain[] = {
        boost::make_shared<impl::read_line_starts_with_Z>(r), boost::make_shared<impl::read_line_starts_with_R>(r),
        boost::make_shared<impl::read_line_starts_with_S>(r), boost::make_shared<impl::read_line_starts_with_V>(r),
        boost::make_shared<impl::read_line_starts_with_U>(r), boost::make_shared<impl::read_line_starts_with_M>(r),
        boost::make_shared<impl::read_other_lines>(),
    };
    // With seven handlers, i runs from 0 to 5, and the last handler is left without a successor.
    for (std::size_t i = 0; i + 1 < sizeof chain / sizeof chain[0]; ++i) chain[i]->set_next(chain[i + 1]);

    // Stands in for a row without fields, because the handlers read front() unchecked. Its one
    // empty field makes the row count as an empty line.
    const field_list empty_line(1);
    for (const auto& fields : lines) chain[0]->read(fields.empty() ? empty_line : fields);
    pimpl = record;
}

std::wstring raw_ptbl::name() const { return pimpl->name; }
std::wstring raw_ptbl::standard() const { return pimpl->standard; }
version_record raw_ptbl::version_info() const { return pimpl->version; }
double raw_ptbl::roughness_in() const { return pimpl->roughness_in; }
double raw_ptbl::roughness_mm() const { return pimpl->roughness_mm; }
double raw_ptbl::hazen_williams_c() const { return pimpl->hazen_williams_c; }
bool raw_ptbl::is_us() const { return pimpl->us; }
bool raw_ptbl::is_metric() const { return pimpl->metric; }
// Returns a copy, so begin() and end() must be taken from one stored result and not from two
// calls.
raw_ptbl::size_map raw_ptbl::sizes() const { return pimpl->sizes; }

}  // namespace pipe_table
}  // namespace tdr
