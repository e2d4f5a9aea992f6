#pragma once

#include "com/Dispatch.h"

namespace control::sai {

struct SAIClass;

// Makes an unlinked object of any class, holding the one reference the caller receives.
com::IDispatch* NewSAIObject(const SAIClass& type);

// The families behind it; each answers null for a class that is not its own.
com::IDispatch* NewBrowserFamilyObject(const SAIClass& type);
com::IDispatch* NewSceneFamilyObject(const SAIClass& type);
com::IDispatch* NewFieldFamilyObject(const SAIClass& type);

} // namespace control::sai
