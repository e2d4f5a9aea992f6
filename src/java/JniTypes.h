#pragma once

// Forward names of the JNI types, so that headers outside this folder's sources need no jni.h.
struct JNIEnv_;
struct JavaVM_;
class _jobject;
using JNIEnv = JNIEnv_;
using JavaVM = JavaVM_;
using jobject = _jobject*;
