#pragma once

#include <string>
#include <vector>

namespace core {

class BrowserContext;
class NodeBase;
struct ScriptSource;

// The engine choice for the sources of an X3D Script element: its url attribute and its text and
// CDATA content.
class X3DScriptSources {
public:
    // Url strings: an inline string (scheme in any letter case) always goes to the own interpreter and
    // ends the list; Java code ends it too. Text in a script language not run here ("castlescript:")
    // is recorded as Unsupported and the next string is tried, in every Choose.
    static std::vector<ScriptSource> ChooseForUrl(const std::vector<std::string>& strings, int line,
                                                  const std::string& fileName);
    // Element text pieces: the scheme's letter case counts, and the scene's V8 choice and the "//V8" and
    // "//Kelvra" markers pick the engine of inline source.
    static std::vector<ScriptSource> ChooseForText(const std::vector<std::string>& pieces, bool useV8,
                                                   int line, const std::string& fileName);

    // The url strings of a classic-encoding Script: chosen as element text is, but the scheme is
    // recognised in any letter case.
    static std::vector<ScriptSource> ChooseForClassicUrl(const std::vector<std::string>& strings, bool useV8,
                                                         int line, const std::string& fileName);

    // nodeLine: where the Script node starts, named by the message on a language that is not supported.
    static void FromClassicUrl(NodeBase* script, const std::vector<std::string>& strings, int line,
                               const std::string& fileName, int nodeLine);
    static void FromUrlAttribute(BrowserContext& browser, NodeBase* script,
                                 const std::vector<std::string>& strings, const std::string& fileName,
                                 int nodeLine);
    static void FromElementText(BrowserContext& browser, NodeBase* script,
                                const std::vector<std::string>& pieces, int line,
                                const std::string& fileName);

    // Whether a URL names Java code (a class or a jar file).
    static bool IsJavaUrl(const std::string& url);

private:
    static std::vector<ScriptSource> Choose(const std::vector<std::string>& pieces, bool useV8,
                                            bool ignoreSchemeCase, int line, const std::string& fileName);
};

} // namespace core
