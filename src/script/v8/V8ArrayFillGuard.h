#pragma once

#include <v8.h>

namespace core {

// Puts a guard in front of the context's Array.prototype.fill. V8's fill writes a receiver that is not an
// array with fast elements (an array made longer than 32 million places, any array-like) in a loop of its
// own that keeps a handle and an index string for every element until it returns and never looks at a
// stop, so one call can take gigabytes outside the heap's limit before any check of the scripts' memory
// is reached. The guard hands an array with plain bounds to V8 as before when the call writes few enough
// elements that the loop's cost stays within the scripts' memory cap; every other call runs the same steps
// with its loop in script code, where the memory cap and the run clock stop it like any other script loop.
// The function keeps its name, length and native text.
void GuardArrayFill(v8::Local<v8::Context> context);

} // namespace core
