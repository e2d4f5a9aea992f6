#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class SAIPageObject;

// One argument of a call into a page object.
struct SAIPageArgument {
    enum Type : uint16_t { kInt = 22, kDouble = 5, kObject = 9 };
    Type type = kInt;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    SAIPageObject* object = nullptr;
};

// An object of the embedding page (a listener, or an event object the host made for one), called back by
// method name. References are counted: the engine holds one while it keeps the object.
class SAIPageObject {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The id of a method name; a name the object does not know leaves id at 0 (its default member).
    virtual int32_t GetIdOfName(const std::string& name, uint32_t locale, int32_t& id) = 0;
    // Calls a method with its arguments in call order.
    virtual int32_t Invoke(int32_t id, uint32_t locale, const std::vector<SAIPageArgument>& arguments) = 0;

protected:
    virtual ~SAIPageObject() = default;
};

} // namespace core
