#pragma once

#include <v8.h>

namespace core {

class NodeBase;
class V8EngineWrapper;

// The SFNode class: its objects keep their node alive, and its fields read and write by name.
void InstallNodeClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global);
// A new SFNode object for the node; null for none.
v8::Local<v8::Value> NodeToV8(V8EngineWrapper& engine, NodeBase* node);
// The node of an SFNode object; false for any other value.
bool V8NodeOf(v8::Local<v8::Value> value, NodeBase*& node);

} // namespace core
