#pragma once

#include <cstdint>

#include <v8.h>

namespace core {

class V8EngineWrapper;

// Whether the type code is one of the four matrix classes.
bool IsMatrixClass(int code);
// The rows (and columns) of the class's matrices.
int MatrixRowCount(int code);
// multLeft, multRight, multVecMatrix, multMatrixVec, inverse, transpose, setTransform, getTransform (and
// getTransform3D on the 3 × 3 classes) on the matrix class's prototype.
void AddMatrixMethods(v8::Isolate* isolate, v8::Local<v8::ObjectTemplate> prototype, v8::Local<v8::Value> data,
                      int code);
// Copies the value of a matrix object of the class, kind word included, into the new object `target`; false
// when `source` shows no matrix of the class.
bool CopyMatrixValue(int code, v8::Local<v8::Value> source, v8::Local<v8::Object> target);
// A new Array holding a copy of one row of the elements.
v8::Local<v8::Value> MatrixRowToV8(V8EngineWrapper& engine, const double* elements, int code, uint32_t row);

} // namespace core
