#pragma once

#include <string>

namespace core {

// The Java runtime: $JAVA_HOME, else /usr/lib/jvm/default-java, else the newest runtime under
// /usr/lib/jvm that has lib/server/libjvm.so. Each answers an empty text when none is found.
std::string GetJavaHome();
// The runtime's libjvm.so.
std::string GetJavaRuntimeLib();
// GetJavaRuntimeLib with its first "client" replaced by "server".
std::string GetJavaServerRuntimeLib();

// The lookup with its inputs given, for callers that search elsewhere.
std::string FindJavaHome(const std::string& javaHomeVariable, const std::string& jvmRoot);
std::string FindJavaRuntimeLib(const std::string& javaHome);
std::string ReplaceFirst(const std::string& text, const std::string& from, const std::string& to);

} // namespace core
