// Shared handles and the blob byte value of the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// GCC 12 cannot see that a count shared with the source survives release() and warns
// about a use after free in the copy and assignment below.
#if defined(__GNUC__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

namespace dtl {

// A reference-counted handle. The count is a plain integer: a handle and its copies are
// used from one thread at a time. With no_delete set the last handle frees only the counter.
template <class T>
class CountedRef {
public:
    CountedRef() : object(nullptr), count(nullptr), no_delete(false) {}
    explicit CountedRef(T* p, bool no_delete_ = false)
        : object(p), count(new std::int32_t(1)), no_delete(no_delete_) {}
    CountedRef(const CountedRef& o) : object(o.object), count(o.count), no_delete(o.no_delete) {
        if (count)
            ++*count;
    }
    CountedRef& operator=(const CountedRef& o) {
        if (this != &o) {
            // Take the new reference before the old one goes.
            if (o.count)
                ++*o.count;
            release();
            object = o.object;
            count = o.count;
            no_delete = o.no_delete;
        }
        return *this;
    }
    ~CountedRef() { release(); }

    void reset(T* p) {
        CountedRef tmp(p);
        swap(tmp);
    }
    void release() {
        if (count && --*count == 0) {
            delete count;
            if (!no_delete)
                delete object;
        }
        object = nullptr;
        count = nullptr;
    }
    void swap(CountedRef& o) {
        std::swap(object, o.object);
        std::swap(count, o.count);
        std::swap(no_delete, o.no_delete);
    }

    T* get() const { return object; }
    T& operator*() const { return *object; }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }
    std::int32_t use_count() const { return count ? *count : 0; }

private:
    T* object;
    std::int32_t* count;
    bool no_delete;
};

// Raw bytes. Copies share the same bytes: a change through one copy is seen by all.
class blob {
public:
    typedef unsigned char value_type;
    typedef std::vector<unsigned char> bytes_type;

    blob() : bytes(new bytes_type()) {}
    blob(const unsigned char* data, std::size_t n) : bytes(new bytes_type(data, data + n)) {}

    void reserve(std::size_t n) { bytes->reserve(n); }
    void push_back(unsigned char b) { bytes->push_back(b); }
    void append(const unsigned char* data, std::size_t n) { bytes->insert(bytes->end(), data, data + n); }
    void clear() { bytes->clear(); }
    std::size_t size() const { return bytes->size(); }
    bool empty() const { return bytes->empty(); }
    const unsigned char* data() const { return bytes->data(); }
    unsigned char operator[](std::size_t i) const { return (*bytes)[i]; }
    const bytes_type& Bytes() const { return *bytes; }
    // True when both share the same bytes.
    bool SharesWith(const blob& o) const { return bytes.get() == o.bytes.get(); }

private:
    CountedRef<bytes_type> bytes;
};

}  // namespace dtl

#if defined(__GNUC__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
