/*
 * Sorts the strings of a Script node into ScriptSource entries, each with the engine that is to
 * run it, and hands them to the node. The three From... functions are the ways in: each has a
 * Choose function build the list, then Deliver cleans it, warns about languages that cannot run
 * and adds the entries in order. The list is a chain of fallbacks: file and unsupported entries
 * let the search go on, while inline code or a Java url ends it.
 */
#include "io/x3d/X3DScriptSources.h"

#include "core/abstract/ScriptSourceInterface.h"
#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "io/ScriptEngineMarker.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace core {

namespace {

// Every entry of kSchemes has exactly this length, ten letters and a colon. A scheme of another
// length would break both the comparison and the substr calls that cut the scheme off.
constexpr size_t kSchemeLength = 11;
const char* const kSchemes[] = {"javascript:", "vrmlscript:", "ecmascript:"};

bool HasInlineScheme(const std::string& text, bool ignoreCase) {
    // A text of just the 11 scheme bytes passes and gives an inline source with empty text, which
    // Deliver keeps.
    if (text.size() < kSchemeLength)
        return false;
    for (const char* scheme : kSchemes) {
        const int differs = ignoreCase ? strncasecmp(text.c_str(), scheme, kSchemeLength)
                                       : strncmp(text.c_str(), scheme, kSchemeLength);
        if (differs == 0)
            return true;
    }
    return false;
}

// The language of a text that begins with a script scheme no engine here runs ("castlescript:",
// "kambiscript:"); empty for text that may name a file: a plain path, a drive letter, "scheme://", or a
// scheme the fetcher reads.
std::string UnsupportedLanguage(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return {};
    size_t colon = 1;
    while (colon < text.size() && (std::isalnum(static_cast<unsigned char>(text[colon])) || text[colon] == '+' ||
                                   text[colon] == '-' || text[colon] == '.'))
        ++colon;
    // In C:\a.js the colon is at 1, so a drive letter is not taken for a scheme; castlescript:x
    // has it at 12. The compare may start right at the end of the text, which std::string allows.
    if (colon < 2 || colon >= text.size() || text[colon] != ':' || text.compare(colon + 1, 2, "//") == 0)
        return {};
    const std::string scheme = text.substr(0, colon);
    // The three inline schemes are listed too: a JavaScript: that the case-sensitive test in
    // HasInlineScheme passed over must not be reported as an unknown language.
    for (const char* fetched : {"file", "data", "urn", "http", "https", "ftp", "javascript", "vrmlscript", "ecmascript"})
        if (strcasecmp(scheme.c_str(), fetched) == 0)
            return {};
    return scheme;
}

ScriptSource MakeScriptSource(ScriptSource::Engine engine, bool isInline, std::string text, int line,
                  const std::string& fileName) {
    ScriptSource source;
    source.engine = engine;
    source.isInline = isInline;
    source.text = std::move(text);
    source.line = line;
    source.fileName = fileName;
    return source;
}

// The folder of the scene the Script is read into, as a URL: a world read over HTTP fetches its script
// files from the server, not from beside its cached copy.
std::string SceneBaseUrl(NodeBase* script) {
    // With a root context that is not a RootNode the base url stays empty.
    const auto* root = dynamic_cast<const RootNode*>(script->GetRootContext(false));
    return root ? root->GetBaseUrl() : std::string();
}

// Said once, when the scene is read: the Script node's engines skip such a source without a word.
void ReportUnsupported(NodeBase* script, const std::vector<ScriptSource>& sources, int nodeLine) {
    // Without a browser there is nowhere to log, and the sources are still delivered.
    BrowserContext* browser = script->GetBrowserContext();
    if (!browser)
        return;
    for (const ScriptSource& source : sources) {
        if (source.engine != ScriptSource::Unsupported)
            continue;
        const std::string name = script->GetName();
        std::string where = "line " + std::to_string(nodeLine);
        if (!source.fileName.empty())
            where += " in file " + source.fileName;
        browser->LogWarning("Script " + (name.empty() ? std::string() : "'" + name + "' ") + "(" + where +
                            "): the script language \"" + UnsupportedLanguage(source.text) +
                            "\" is not supported");
    }
}

// Takes the list by value because it drops and completes entries. script may be null: the cast
// then yields null, and the function returns before script is used.
void Deliver(NodeBase* script, std::vector<ScriptSource> sources, int nodeLine) {
    auto* target = dynamic_cast<ScriptSourceInterface*>(script);
    // An empty url entry names nothing to run.
    std::erase_if(sources, [](const ScriptSource& source) { return !source.isInline && source.text.empty(); });
    if (!target || sources.empty())
        return;
    ReportUnsupported(script, sources, nodeLine);
    sources.front().startsList = true;
    const std::string baseUrl = SceneBaseUrl(script);
    for (ScriptSource& source : sources) {
        source.baseUrl = baseUrl;
        target->AddScriptSource(source);
    }
}

} // namespace

// Judged by the text after the last '.': "class", "jar", or "jar#" and a class name (pkg.jar#Name).
bool X3DScriptSources::IsJavaUrl(const std::string& url) {
    // Without a dot the whole string is judged. For pkg.jar#Name the part compared is jar#Name,
    // which the four-byte prefix test accepts.
    const size_t dot = url.find_last_of('.');
    const std::string kind = dot == std::string::npos ? url : url.substr(dot + 1);
    return strcasecmp(kind.c_str(), "class") == 0 || strcasecmp(kind.c_str(), "jar") == 0 ||
           (kind.size() >= 4 && strncasecmp(kind.c_str(), "jar#", 4) == 0);
}

// Never picks V8. For castlescript:a, x.js, javascript:f(), y.js the result is an unsupported
// entry, the file x.js and the inline code f(); y.js is dropped, since the search ends at inline
// code.
std::vector<ScriptSource> X3DScriptSources::ChooseForUrl(const std::vector<std::string>& strings, int line,
                                                         const std::string& fileName) {
    std::vector<ScriptSource> sources;
    for (const std::string& text : strings) {
        if (HasInlineScheme(text, true)) {
            sources.push_back(
                MakeScriptSource(ScriptSource::OwnInterpreter, true, text.substr(kSchemeLength), line, fileName));
            break;
        }
        // Asked before the Java test, so a text with an unknown scheme counts as unsupported even
        // when it ends in .class.
        if (!UnsupportedLanguage(text).empty()) {
            sources.push_back(MakeScriptSource(ScriptSource::Unsupported, false, text, line, fileName));
            continue;
        }
        if (IsJavaUrl(text)) {
            sources.push_back(MakeScriptSource(ScriptSource::Java, false, text, line, fileName));
            break;
        }
        sources.push_back(MakeScriptSource(ScriptSource::OwnInterpreter, false, text, line, fileName));
    }
    return sources;
}

// Matches the schemes by exact case, unlike ChooseForClassicUrl, so a piece that starts with
// JavaScript: is kept whole as a url entry.
std::vector<ScriptSource> X3DScriptSources::ChooseForText(const std::vector<std::string>& pieces, bool useV8,
                                                          int line, const std::string& fileName) {
    return Choose(pieces, useV8, false, line, fileName);
}

std::vector<ScriptSource> X3DScriptSources::ChooseForClassicUrl(const std::vector<std::string>& strings,
                                                                bool useV8, int line,
                                                                const std::string& fileName) {
    return Choose(strings, useV8, true, line, fileName);
}

// Works as ChooseForUrl does, but with a choice between two engines. useV8 settles it for files,
// whose code is not at hand here; for inline code the marker check has the last word.
std::vector<ScriptSource> X3DScriptSources::Choose(const std::vector<std::string>& pieces, bool useV8,
                                                   bool ignoreSchemeCase, int line,
                                                   const std::string& fileName) {
    std::vector<ScriptSource> sources;
    for (const std::string& piece : pieces) {
        if (HasInlineScheme(piece, ignoreSchemeCase)) {
            std::string source = piece.substr(kSchemeLength);
            // The engine is settled in a statement of its own because the next call moves source
            // away; inside that call the order of evaluation would not be fixed.
            const bool v8 = ScriptEngineMarker::RunsInV8(source, useV8);
            sources.push_back(MakeScriptSource(v8 ? ScriptSource::V8 : ScriptSource::OwnInterpreter, true,
                                   std::move(source), line, fileName));
            // Set for inline code from a classic url only: ignoreSchemeCase also tells here which
            // of the two callers asked.
            sources.back().inputsHaveNoVariable = ignoreSchemeCase;
            break;
        }
        if (!UnsupportedLanguage(piece).empty()) {
            sources.push_back(MakeScriptSource(ScriptSource::Unsupported, false, piece, line, fileName));
            continue;
        }
        if (IsJavaUrl(piece)) {
            sources.push_back(MakeScriptSource(ScriptSource::Java, false, piece, line, fileName));
            break;
        }
        sources.push_back(
            MakeScriptSource(useV8 ? ScriptSource::V8 : ScriptSource::OwnInterpreter, false, piece, line, fileName));
    }
    return sources;
}

void X3DScriptSources::FromUrlAttribute(BrowserContext&, NodeBase* script,
                                        const std::vector<std::string>& strings,
                                        const std::string& fileName, int nodeLine) {
    Deliver(script, ChooseForUrl(strings, 1, fileName), nodeLine);
}

void X3DScriptSources::FromClassicUrl(NodeBase* script, const std::vector<std::string>& strings, int line,
                                      const std::string& fileName, int nodeLine) {
    // A null script gives no context and so no V8; the list is still built, and Deliver then
    // discards it.
    RootContext* context = script ? script->GetRootContext(true) : nullptr;
    Deliver(script, ChooseForClassicUrl(strings, context && context->UseV8(), line, fileName), nodeLine);
}

void X3DScriptSources::FromElementText(BrowserContext&, NodeBase* script,
                                       const std::vector<std::string>& pieces, int line,
                                       const std::string& fileName) {
    RootContext* context = script ? script->GetRootContext(true) : nullptr;
    // The line of the text serves both as the sources' first line and as the place named in a
    // warning.
    Deliver(script, ChooseForText(pieces, context && context->UseV8(), line, fileName), line);
}

} // namespace core
