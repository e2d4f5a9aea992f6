#pragma once

#include <v8.h>

namespace core {

class NodeBase;
class V8EngineWrapper;

// The SFNode class: its objects keep their node alive, and its fields read and write by name.
// The SFNode class, inheriting the field base class `base`.
void InstallNodeClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                      v8::Local<v8::FunctionTemplate> base);
// A new SFNode object for the node; null for none.
v8::Local<v8::Value> NodeToV8(V8EngineWrapper& engine, NodeBase* node);
// An SFNode object for the node, also when there is none (an object that stands for no node).
v8::Local<v8::Object> NodeObjectOf(V8EngineWrapper& engine, NodeBase* node);
// Whether the value is an SFNode object, whether or not it holds a node.
bool IsV8NodeObject(v8::Local<v8::Value> value);
// The node of an SFNode object; false for any other value.
bool V8NodeOf(v8::Local<v8::Value> value, NodeBase*& node);

} // namespace core
