#include "cli/SettingsFromJson.h"

#include "cli/Console.h"
#include "cli/ExitCodes.h"
#include "core/MessageText.h"
#include "core/SettingsDescription.h"
#include "core/SettingsInput.h"
#include "core/ShownText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QStringDecoder>

#include <cmath>

namespace zb40::cli {

namespace {

const QString kExpected = QStringLiteral("podaj obiekt, jaki wypisuje „zb40ctl show --json”.");

[[noreturn]] void refuse(const QString &source, const QString &problem) {
    throw CommandError(kUsage, QStringLiteral("%1: %2").arg(source, problem));
}

QString fieldName(const FieldDescription &f) { return QString::fromUtf8(f.name.data(), qsizetype(f.name.size())); }

QString typeName(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("wartość logiczna");
    case QJsonValue::Double: return QStringLiteral("liczba");
    case QJsonValue::String: return QStringLiteral("napis");
    case QJsonValue::Array: return QStringLiteral("tablica");
    case QJsonValue::Object: return QStringLiteral("obiekt");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("brak wartości");
}

// A field's name from the JSON as a message quotes it, control characters replaced.
QString quotedName(const QString &name) { return QString::fromStdString(zb40::quoted(shownText(name.toStdString()))); }

void setField(ModuleSettings &s, const FieldDescription &f, const QJsonValue &v, const QString &source) {
    const QString name = fieldName(f);
    auto wrongType = [&](const QString &expected) {
        refuse(source, QStringLiteral("pole %1 to %2, a powinno być %3; %4")
                           .arg(quotedName(name), typeName(v), expected, kExpected));
    };
    switch (f.kind) {
    case FieldKind::Text:
        if (!v.isString()) wrongType(QStringLiteral("napisem"));
        setFieldText(s, f, v.toString().toStdString());
        return;
    case FieldKind::List: {
        const double number = v.toDouble();
        if (!v.isDouble() || std::floor(number) != number)
            wrongType(QStringLiteral("liczbą całkowitą (numer pozycji listy od 0, -1: brak wyboru)"));
        // Far outside what a slot holds either way; the conversion itself must stay defined.
        constexpr double kBeyond = 1e18;
        setFieldIndex(s, f, number >= kBeyond ? (long long)kBeyond : number <= -kBeyond ? -(long long)kBeyond
                                                                                        : static_cast<long long>(number));
        return;
    }
    case FieldKind::Flag:
    case FieldKind::Choice:
        if (!v.isBool()) wrongType(QStringLiteral("true albo false"));
        setFieldFlag(s, f, v.toBool());
        return;
    }
}

// Calls `take` with each member name of the top-level object of `json`
// (which parses), as its token is written: quotes and escapes included.
template <typename Take> void forEachMemberName(const QByteArray &json, Take take) {
    int depth = 0;
    bool expectName = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
            if (depth == 1 && expectName) take(QByteArrayView(json).sliced(i, end - i + 1));
            expectName = false;
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            expectName = depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            expectName = depth == 1;
        }
    }
}

// The first member name that the top-level object of `json` (which parses)
// holds twice, or an empty text. QJsonObject keeps only one of them: the
// names are counted in the text, and only when the object kept fewer are
// they read (all in one go, as the texts of one array).
QString repeatedMember(const QByteArray &json, qsizetype membersKept) {
    qsizetype names = 0;
    forEachMemberName(json, [&](QByteArrayView) { ++names; });
    if (names == membersKept) return {};
    QByteArray tokens = "[";
    forEachMemberName(json, [&](QByteArrayView token) {
        if (tokens.size() > 1) tokens += ',';
        tokens += token;
    });
    tokens += ']';
    QSet<QString> seen;
    for (const QJsonValue &value : QJsonDocument::fromJson(tokens).array()) {
        const QString name = value.toString();
        if (seen.contains(name)) return name;
        seen.insert(name);
    }
    return {};
}

// The JSON as UTF-8: text that starts with a byte order mark of UTF-16 (as
// Windows PowerShell 5.1 writes "zb40ctl show --json > plik.json") is
// converted, a UTF-8 one is left out, and any other is read as UTF-8.
QByteArray utf8Json(const QByteArray &json, const QString &source) {
    const auto utf16 = [&](QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(json).sliced(2));
        if (decoder.hasError() || json.size() % 2 != 0)
            refuse(source, QStringLiteral("tekst zaczyna się znacznikiem UTF-16, ale nie jest poprawnym UTF-16; %1")
                               .arg(kExpected));
        return text.toUtf8();
    };
    if (json.startsWith("\xFF\xFE")) return utf16(QStringConverter::Utf16LE);
    if (json.startsWith("\xFE\xFF")) return utf16(QStringConverter::Utf16BE);
    if (json.startsWith("\xEF\xBB\xBF")) return json.sliced(3);
    return json;
}

} // namespace

ModuleSettings settingsFromJson(const QByteArray &given, const QString &source) {
    if (given.size() > kMaxSettingsJsonBytes)
        refuse(source, QStringLiteral("JSON jest dłuższy niż 1 MiB, nie został odczytany; %1").arg(kExpected));
    const QByteArray json = utf8Json(given, source);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(source, QStringLiteral("to nie jest poprawny JSON (%1, znak %2); %3")
                           .arg(error.errorString())
                           .arg(error.offset + 1)
                           .arg(kExpected));
    if (!document.isObject()) refuse(source, QStringLiteral("JSON nie jest obiektem; %1").arg(kExpected));
    const QJsonObject object = document.object();
    if (const QString repeated = repeatedMember(json, object.size()); !repeated.isEmpty())
        refuse(source, QStringLiteral("pole %1 występuje więcej niż raz; %2").arg(quotedName(repeated), kExpected));

    static const QSet<QString> known = [] {
        QSet<QString> names;
        for (const FieldDescription &f : settingsDescription())
            if (f.carried) names.insert(fieldName(f));
        return names;
    }();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (!known.contains(it.key()))
            refuse(source, QStringLiteral("nieznane pole %1; %2").arg(quotedName(it.key()), kExpected));

    ModuleSettings settings;
    try {
        for (const FieldDescription &f : settingsDescription()) {
            if (!f.carried) continue;
            const auto it = object.constFind(fieldName(f));
            if (it == object.constEnd())
                refuse(source, QStringLiteral("brak pola %1; %2").arg(quotedName(fieldName(f)), kExpected));
            setField(settings, f, it.value(), source);
        }
    } catch (const SettingsInputError &e) {
        refuse(source, QString::fromUtf8(e.what()));
    }
    return settings;
}

} // namespace zb40::cli
