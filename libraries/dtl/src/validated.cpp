/*
 * Guards objects that carry a validity state. validate() and revalidate() return quietly while
 * valid() holds and otherwise raise a ValidityException that names the type found by typeid. The
 * two differ in the method name reported and in the flag that adds the irreconcilable note to the
 * message.
 */
#include <tdr/dtl/validated.h>
#include <tdr/dtl/type_name.h>

#include <utility>

namespace dtl {

ValidityException::ValidityException(const tstring& method_, const tstring& object_type_,
                                     bool irreconcilable)
    : RootException(method_,
                    "Cannot operate on invalidated object of type " + object_type_ + "!  " +
                        (irreconcilable ? "(irreconcilable revalidate())" : ""),
                    "ValidityException"),
      object_type(object_type_) {}

ValidityException::~ValidityException() = default;

const tstring& ValidityException::FullText() const {
    // The base call runs first, so the objType line lands after the text it leaves.
    RootException::FullText();
    text += "objType: " + object_type + "\n";
    return text;
}

void ValidatedObject::swap(ValidatedObject& other) { std::swap(validity, other.validity); }

void ValidatedObject::validate() {
    if (!valid())
        Raise<ValidityException>(tstring("ValidatedObject::validate()"), ClassNameOf(typeid(*this)),
                                 false);
}

void ValidatedObject::revalidate() {
    if (!valid())
        Raise<ValidityException>(tstring("ValidatedObject::revalidate()"),
                                 ClassNameOf(typeid(*this)), true);
}

}  // namespace dtl
