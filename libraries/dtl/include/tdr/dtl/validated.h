// Connections and statements carry a validity state; an operation on an invalid one raises.
#pragma once

#include <tdr/dtl/errors.h>

namespace dtl {

class ValidityException : public RootException {
public:
    ValidityException(const tstring& method, const tstring& object_type, bool irreconcilable);
    ~ValidityException() override;

    const tstring& FullText() const override;

    const tstring& ObjectType() const { return object_type; }

private:
    tstring object_type;
};

class ValidatedObject {
public:
    ValidatedObject() : validity(1) {}
    // A copy takes over the source's validity, so copying an invalidated object gives an invalid
    // one.
    ValidatedObject(const ValidatedObject&) = default;
    ValidatedObject& operator=(const ValidatedObject&) = default;
    // Runs after the derived destructors, so these still see the real state; DBConnection's
    // decides by it whether to commit.
    virtual ~ValidatedObject() { validity = 0; }

    virtual void swap(ValidatedObject& other);
    // Only clears the flag; releasing handles is left to the derived class.
    virtual void invalidate() { validity = 0; }
    virtual void validate();
    virtual void revalidate();
    // Virtual because DBStmt overrides it, so call this instead of reading the field.
    virtual bool valid() { return validity == 1; }

protected:
    std::int32_t validity;
};

}  // namespace dtl
