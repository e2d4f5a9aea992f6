#pragma once

#include "com/Dispatch.h"

#include <string>

namespace control::sai {

class SAIObject;

// One creatable scene-access class: its names and identities, and how to make an unlinked object of it.
struct SAIClass {
    const char* coclass;
    com::Guid clsid;
    const char* interfaceName;
    com::Guid iid;
    const char* baseInterface;
    const char* progId;
};

// The 62 classes, in the order of the type library's class list.
const SAIClass* SAIClasses(size_t& count);
const SAIClass& SAIClassNamed(const char* coclass);
const SAIClass* FindSAIClass(const com::Guid& clsid);
// The version-dependent ProgID, or the one without its final ".1".
const SAIClass* FindSAIClassByProgId(const std::string& progId);
// The ProgID without its version: the ProgID less its final ".1" (one class's ProgID was cut short
// and has a name of its own).
std::string VersionIndependentProgId(const SAIClass& type);
// Whether objects of the class answer `iid` (besides IUnknown).
bool SAIClassAnswers(const SAIClass& type, const com::Guid& iid);

// Creates an unlinked object as a page would by class id; null for an id no class has.
com::ComPtr<com::IDispatch> CreateSAIObject(const com::Guid& clsid);
com::ComPtr<com::IDispatch> CreateSAIObjectByProgId(const std::string& progId);

} // namespace control::sai
