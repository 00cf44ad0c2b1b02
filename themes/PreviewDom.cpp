#include "themes/PreviewDom.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>
#include <optional>

#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "themes/PageCalls.h"
#include "themes/StringListFile.h"
#include "themes/StyleRules.h"
#include "themes/ThemeFolders.h"

namespace themes {

namespace {

constexpr int kWaitMs = 2000;

// The call of a script function on arguments given as a JSON array, so that no text can leave
// its string.
QString ScriptCall(const char* function, const QJsonArray& args) {
    return QString::fromLatin1(function) + u'(' +
           QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) + u')';
}

void RunScript(QWebEnginePage* page, const QString& script, std::function<void(const QVariant&)> done) {
    if (!page) {
        done(QVariant());
        return;
    }
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(done));
}

// Runs Start(callback) and waits in a local event loop until the callback came or 2 s passed.
std::optional<QVariant> WaitFor(const std::function<void(std::function<void(const QVariant&)>)>& start) {
    auto answer = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    start([answer, guard](const QVariant& value) {
        *answer = value;
        if (guard) guard->quit();
    });
    if (!answer->has_value()) {
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *answer;
}

const char* const kSetRuleScript = R"JS((function (a) {
  var norm = function (s) { return s.replace(/\s+/g, ' ').trim().toLowerCase(); };
  var wanted = norm(a[0]), matched = false;
  for (var i = 0; i < document.styleSheets.length; i++) {
    var rules;
    try { rules = document.styleSheets[i].cssRules; } catch (e) { continue; }
    for (var j = 0; j < rules.length; j++) {
      var rule = rules[j];
      if (!rule.selectorText || norm(rule.selectorText) !== wanted) continue;
      if (!a[3]) { matched = true; continue; }
      try { rule.style[a[1]] = a[2]; matched = true; } catch (e) {}
    }
  }
  return matched;
}))JS";

const char* const kElementSizeScript = R"JS((function (a) {
  var wanted = a[0].toLowerCase(), all = document.getElementsByTagName('*');
  for (var i = 0; i < all.length; i++) {
    if (all[i].id && all[i].id.toLowerCase() === wanted) return a[1] ? all[i].offsetHeight : all[i].offsetWidth;
  }
  return 0;
}))JS";

const char* const kZoomScript = R"JS((function (a) {
  if (!document.body) return false;
  document.body.style.zoom = String(a[0]);
  return true;
}))JS";

// The style name as the browser's style object spells it: the editor's names with any case.
QString StyleProperty(std::string_view domName) {
    static constexpr std::string_view kNames[] = {
        "backgroundColor",  "fontSize",           "color",      "width",      "height",    "backgroundImage",
        "backgroundRepeat", "backgroundPosition", "fontFamily", "fontWeight", "fontStyle", "filter"};
    for (const auto name : kNames) {
        if (core::SameTextAscii(name, domName)) return core::CpToQString(name);
    }
    return core::CpToQString(domName);
}

void ElementSize(std::string_view id, bool height, QWebEnginePage* page, std::function<void(int)> done) {
    const QJsonArray args{core::CpToQString(id), height};
    RunScript(page, ScriptCall(kElementSizeScript, args),
              [done = std::move(done)](const QVariant& value) { done(value.isValid() ? value.toInt() : 0); });
}

int ElementSizeWait(std::string_view id, bool height, QWebEnginePage* page) {
    const auto answer = WaitFor([&](std::function<void(const QVariant&)> cb) {
        ElementSize(id, height, page, [cb = std::move(cb)](int size) { cb(size); });
    });
    return answer ? answer->toInt() : 0;
}

}  // namespace

std::string PageFileName(const QWebEnginePage* page) {
    if (!page) return {};
    const QUrl url = page->url();
    return url.isLocalFile() ? core::QStringToCp(url.toLocalFile()) : std::string();
}

std::string GetDocumentSource(const QWebEnginePage* page) {
    std::string html;
    const std::string file = PageFileName(page);
    return !file.empty() && ReadWholeFile(file, html) ? html : std::string();
}

std::string GetStyleSheetHref(const QWebEnginePage* page) { return StyleSheetHref(GetDocumentSource(page)); }

std::string GetRuleStyleValue(std::string_view selector, std::string_view domName, const QWebEnginePage* page) {
    const std::string file = PageFileName(page);
    if (file.empty()) return {};
    std::string css;
    if (!ReadWholeFile(StyleSheetPath(file), css)) return {};
    return GetSheetRuleValue(selector, domName, css);
}

bool BodyHasCall(std::string_view name, const QWebEnginePage* page) {
    return BodyHasCall(name, std::string_view(GetDocumentSource(page)));
}

std::string GetBodyCallArgs(std::string_view funcName, const QWebEnginePage* page, bool debug) {
    return GetBodyCallArgs(funcName, std::string_view(GetDocumentSource(page)), debug);
}

bool DocumentContainsText(std::string_view text, const QWebEnginePage* page) {
    return TextContains(text, GetDocumentSource(page));
}

bool TextContains(std::string_view sub, std::string_view text) { return core::ContainsText(sub, text); }

void SetRuleStyleValue(std::string_view selector, std::string_view domName, std::string_view value,
                       QWebEnginePage* page, std::function<void(bool)> done) {
    const QJsonArray args{core::CpToQString(selector), StyleProperty(domName), core::CpToQString(value),
                          IsSettableStyleName(domName)};
    RunScript(page, ScriptCall(kSetRuleScript, args),
              [done = std::move(done)](const QVariant& matched) { done(matched.toBool()); });
}

bool SetRuleStyleValueWait(std::string_view selector, std::string_view domName, std::string_view value,
                           QWebEnginePage* page) {
    const auto answer = WaitFor([&](std::function<void(const QVariant&)> cb) {
        SetRuleStyleValue(selector, domName, value, page, [cb = std::move(cb)](bool ok) { cb(ok); });
    });
    return answer && answer->toBool();
}

void GetElementHeight(std::string_view id, QWebEnginePage* page, std::function<void(int)> done) {
    ElementSize(id, true, page, std::move(done));
}

void GetElementWidth(std::string_view id, QWebEnginePage* page, std::function<void(int)> done) {
    ElementSize(id, false, page, std::move(done));
}

int GetElementHeightWait(std::string_view id, QWebEnginePage* page) { return ElementSizeWait(id, true, page); }

int GetElementWidthWait(std::string_view id, QWebEnginePage* page) { return ElementSizeWait(id, false, page); }

void SetBodyZoom(QWebEnginePage* page, double factor, std::function<void(bool)> done) {
    RunScript(page, ScriptCall(kZoomScript, QJsonArray{factor}),
              [done = std::move(done)](const QVariant& ok) { done(ok.toBool()); });
}

bool SetBodyZoomWait(QWebEnginePage* page, double factor) {
    const auto answer = WaitFor([&](std::function<void(const QVariant&)> cb) {
        SetBodyZoom(page, factor, [cb = std::move(cb)](bool ok) { cb(ok); });
    });
    return answer && answer->toBool();
}

}  // namespace themes
