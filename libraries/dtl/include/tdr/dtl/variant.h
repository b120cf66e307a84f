// Tagged values of the columns of rows whose shape is known only at run time.
#pragma once

#include <tdr/dtl/blob.h>
#include <tdr/dtl/errors.h>
#include <tdr/dtl/type_translation.h>

#include <cstdint>
#include <iosfwd>
#include <memory>

namespace dtl {

class variant_field;

// Holders are reference-counted with plain integers: one thread at a time.
class ImplBase_t {
public:
    ImplBase_t() : count(0) {}
    ImplBase_t(const ImplBase_t&) = delete;
    ImplBase_t& operator=(const ImplBase_t&) = delete;
    virtual ~ImplBase_t();

    void AddRef() { ++count; }
    void Release() {
        if (--count == 0)
            delete this;
    }
    std::int32_t RefCount() const { return count; }

private:
    std::int32_t count;
};

template <class T>
class Impl_t : public ImplBase_t {
public:
    explicit Impl_t(const T& v) : value(v) {}
    T value;
};

// A text value keeps its own copy of the characters, so it never outlives them.
template <>
class Impl_t<char*> : public ImplBase_t {
public:
    explicit Impl_t(const tstring& text) : value(text) {}
    const char* c_str() const { return value.c_str(); }
    tstring value;
};

class dtl_variant_t {
public:
    dtl_variant_t() : impl(nullptr), type_code(0) {}
    dtl_variant_t(short v) { Hold(v); }
    dtl_variant_t(unsigned short v) { Hold(v); }
    dtl_variant_t(int v) { Hold(v); }
    dtl_variant_t(unsigned int v) { Hold(v); }
    dtl_variant_t(long v) { Hold(v); }
    dtl_variant_t(unsigned long v) { Hold(v); }
    dtl_variant_t(long long v) { Hold(v); }
    dtl_variant_t(float v) { Hold(v); }
    dtl_variant_t(double v) { Hold(v); }
    dtl_variant_t(bool v) { Hold(v); }
    dtl_variant_t(const char* v);
    dtl_variant_t(const tstring& v) { Hold(v); }
    dtl_variant_t(const blob& v) { Hold(v); }
    dtl_variant_t(const TIMESTAMP_STRUCT& v) { Hold(v); }
    dtl_variant_t(const DATE_STRUCT& v) { Hold(v); }
    dtl_variant_t(const TIME_STRUCT& v) { Hold(v); }
    // The value of a column found at p in a row buffer, of the kind f names.
    dtl_variant_t(const BYTE* p, const TypeTranslation& f);
    dtl_variant_t(const variant_field& field);

    dtl_variant_t(const dtl_variant_t& o) : impl(o.impl), type_code(o.type_code) {
        if (impl)
            impl->AddRef();
    }
    dtl_variant_t& operator=(const dtl_variant_t& o) {
        if (o.impl)
            o.impl->AddRef();
        if (impl)
            impl->Release();
        impl = o.impl;
        type_code = o.type_code;
        return *this;
    }
    ~dtl_variant_t() {
        if (impl)
            impl->Release();
    }
    void swap(dtl_variant_t& o) {
        std::swap(impl, o.impl);
        std::swap(type_code, o.type_code);
    }

    // The holder as an Impl_t of T; raises when it holds another type.
    template <class T>
    Impl_t<T>& CastFromBase() const;

    template <class T>
    T numeric_cast() const;

    operator short() const { return numeric_cast<short>(); }
    operator unsigned short() const { return numeric_cast<unsigned short>(); }
    operator int() const { return numeric_cast<int>(); }
    operator unsigned int() const { return numeric_cast<unsigned int>(); }
    operator long() const { return numeric_cast<long>(); }
    operator unsigned long() const { return numeric_cast<unsigned long>(); }
    operator long long() const { return numeric_cast<long long>(); }
    operator float() const { return numeric_cast<float>(); }
    operator double() const { return numeric_cast<double>(); }
    operator bool() const { return numeric_cast<bool>(); }
    operator tstring() const;
    operator char() const;
    operator tagTIMESTAMP_STRUCT() const;

    // A zero-terminated copy of the text form, owned by the caller.
    std::unique_ptr<char[]> to_cstring() const;
    blob get_blob() const;

    TypeTranslation type() const;
    char GetTypeCode() const { return type_code; }
    bool IsEmpty() const { return impl == nullptr; }
    // References held on the value's holder (0 for an empty variant).
    std::int32_t HolderRefCount() const { return impl ? impl->RefCount() : 0; }

    template <class T>
    static char find_typeid();

private:
    template <class T>
    void Hold(const T& v) {
        type_code = find_typeid<T>();
        Adopt(new Impl_t<T>(v));
    }
    void Adopt(ImplBase_t* holder) {
        impl = holder;
        impl->AddRef();
    }
    static char find_typeid_named(const tstring& full_name);

    ImplBase_t* impl = nullptr;
    char type_code = 0;
};

std::ostream& operator<<(std::ostream& os, const dtl_variant_t& v);

template <class T>
Impl_t<T>& dtl_variant_t::CastFromBase() const {
    Impl_t<T>* held = dynamic_cast<Impl_t<T>*>(impl);
    if (held == nullptr)
        Raise<VariantException>(tstring("dtl_variant_t::CastFromBase()"),
                                TypeName<T>() + " is not a valid type cast for this data");
    return *held;
}

template <class T>
char dtl_variant_t::find_typeid() {
    return find_typeid_named(TypeName<T>());
}

}  // namespace dtl
