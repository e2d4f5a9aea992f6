#pragma once

#include <string>

namespace core {

class PhysicsEngineBase;
class Registry;

// ODE and the rigid-body engine over it live in a library of their own beside the engine, opened the first
// time a frame has a body or collision collection to simulate, so that a world without physics never loads
// ODE. The library's entry point makes a new engine, owned by the caller.
constexpr const char* kPhysicsEngineLibrary = "libKelvraPhysics.so";
constexpr const char* kPhysicsEngineEntry = "KelvraCreatePhysicsEngine";
using CreatePhysicsEngineFunction = PhysicsEngineBase* (*)(Registry* registry);

// Registers the factory of the physics engine kind. What it makes keeps the collections registered with it
// and opens the library when a frame first has one of them to simulate: the engine's own copy, or the file
// at libraryPath when one is given. A library that cannot be opened is logged once and the world runs
// without physics: its bodies stay where they are.
void RegisterPhysicsEngine(Registry& registry, const std::string& libraryPath = {});

} // namespace core

extern "C" core::PhysicsEngineBase* KelvraCreatePhysicsEngine(core::Registry* registry);
