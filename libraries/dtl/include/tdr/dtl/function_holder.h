// Value-semantics holders of the function objects of a view: copying a holder clones the held
// object, so copies of a view or iterator never share binders, validators or handlers.
#pragma once

#include <tdr/dtl/errors.h>
#include <tdr/dtl/type_name.h>

#include <memory>
#include <utility>

namespace dtl {

template <class R, class... Args>
class FunctionHolder {
public:
    FunctionHolder() = default;
    template <class F>
    FunctionHolder(const F& f) : impl(new Impl<F>(f)) {}
    FunctionHolder(const FunctionHolder& o) : impl(o.impl ? o.impl->clone() : nullptr) {}
    FunctionHolder& operator=(const FunctionHolder& o) {
        if (this != &o) {
            FunctionHolder tmp(o);
            impl.swap(tmp.impl);
        }
        return *this;
    }

    R operator()(Args... args) const { return impl->call(std::forward<Args>(args)...); }
    bool empty() const { return !impl; }
    tstring TargetTypeName() const { return impl ? impl->target_type() : tstring(); }

    // The held object as the concrete type the caller asks for.
    template <class F>
    F* CastFromBase(const char* method) const {
        Impl<F>* held = dynamic_cast<Impl<F>*>(impl.get());
        if (held == nullptr)
            Raise<VariantException>(tstring(method), ClassNameOf(typeid(F)) + " is not a valid type");
        return &held->f;
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual Base* clone() const = 0;
        virtual R call(Args... args) = 0;
        virtual tstring target_type() const = 0;
    };
    template <class F>
    struct Impl : Base {
        explicit Impl(const F& f_) : f(f_) {}
        Base* clone() const override { return new Impl(f); }
        R call(Args... args) override { return f(std::forward<Args>(args)...); }
        tstring target_type() const override { return ClassNameOf(typeid(F)); }
        F f;
    };
    std::unique_ptr<Base> impl;
};

}  // namespace dtl
