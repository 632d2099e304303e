// SPDX-License-Identifier: GPL-3.0-or-later
#include "privacy/ApiKeyMatcher.h"

#include "privacy/IcuRegex.h"

#include <QHash>
#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace ApiKeyMatcher {

namespace {

// Secrets end where word characters end; a "-" before a key belongs to another word.
#define BEFORE u"(?<![\\w\\-])"
#define AFTER u"(?![\\w])"

// Google's access tokens of service accounts hold more full stops: "ya29.c.b0Aa...".
const IcuRegex &classic()
{
    static const IcuRegex p(BEFORE
                            u"(?:(?:sk|pk|rk)_(?:live|test)_[A-Za-z0-9]{16,}|(?:AKIA|ASIA)[0-9A-Z]{16}|gh[posur]_[A-Za-z0-9]{20,}"
                            u"|xox[baprs]-[A-Za-z0-9\\-]{10,}|ya29\\.(?:[A-Za-z0-9_\\-]|\\.(?=[A-Za-z0-9_\\-])){20,}|AIza[A-Za-z0-9_\\-]{35})" AFTER);
    return p;
}

// One character of a key as text recognition reads small monospace type: it puts a space
// beside narrow glyphs ("NpT 1sWc", "hJ lsEa", "dBj ftJ"). The text after such a space must
// look like key material (a capital or digit within three characters), not a word of prose.
#define KEYCHAR u"(?:[A-Za-z0-9]|(?<=[1lIijft]) (?=[A-Za-z0-9]{0,2}[A-Z0-9])|(?<=[A-Za-z0-9]) (?=[1lIij][A-Za-z0-9]{0,2}[A-Z0-9]))"
#define KEYCHAR_DASH u"(?:[A-Za-z0-9_\\-]|(?<=[1lIijft]) (?=[A-Za-z0-9]{0,2}[A-Z0-9])|(?<=[A-Za-z0-9]) (?=[1lIij][A-Za-z0-9]{0,2}[A-Z0-9]))"

// The classic prefixes with the letters text recognition confuses: I, l, 1 and |; O, o and 0;
// a lost underscore (thin underscores of small monospace fonts vanish) read as a space; and
// spaces inside the key as above.
const IcuRegex &misread()
{
    static const IcuRegex p(BEFORE
                            u"(?:(?:sk|pk|rk)[_ ](?:[lLI1|]{1,2}ive|test)[_ ]{1,2}" KEYCHAR u"{16,}|(?:AK[Il1|]A|AS[Il1|]A)" KEYCHAR u"{16,17}"
                            u"|gh[pOo0sur]_" KEYCHAR u"{20,}|x[oO0]x[baprs]-" KEYCHAR_DASH u"{10,}"
                            u"|ya29\\.(?:" KEYCHAR_DASH u"|\\.(?=[A-Za-z0-9_\\-])){20,}|A[Il1|]za" KEYCHAR_DASH u"{35,36}"
                            u"|g[lLI1|]{1,2}pat-" KEYCHAR_DASH u"{20,21}"
                            u"|eyJ" KEYCHAR_DASH u"{15,} ?\\. ?eyJ" KEYCHAR_DASH u"{15,} ?\\. ?" KEYCHAR_DASH u"{10,}"
                            u"|(?:-{2,} ?)?BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: ?-{2,})?)" AFTER);
    return p;
}

#undef KEYCHAR
#undef KEYCHAR_DASH

const QList<ExtraKind> &table()
{
    static const QList<ExtraKind> kinds = {
        {"openai", BEFORE u"sk-(?:proj-|svcacct-|admin-)?[A-Za-z0-9_\\-]{16,}T3BlbkFJ[A-Za-z0-9_\\-]{16,}" AFTER},
        {"anthropic", BEFORE u"sk-ant-(?:api03|admin01)-[A-Za-z0-9_\\-]{93}AA" AFTER},
        {"githubFineGrained", BEFORE u"github_pat_\\w{70,100}" AFTER},
        {"gitlab", BEFORE u"glpat-[A-Za-z0-9_\\-]{20}" AFTER},
        {"npm", BEFORE u"npm_[A-Za-z0-9]{36}" AFTER},
        {"slackWebhook",
         BEFORE u"https://hooks\\.slack\\.com/services/T[A-Za-z0-9_]{8,12}/B[A-Za-z0-9_]{8,12}/[A-Za-z0-9_]{24}" AFTER},
        {"jwt", BEFORE u"eyJ[A-Za-z0-9_\\-]{15,}\\.eyJ[A-Za-z0-9_\\-]{15,}\\.[A-Za-z0-9_\\-]{10,}" AFTER},
        {"pemPrivateKey", u"-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY-----"},
    };
    return kinds;
}

#undef BEFORE
#undef AFTER

const std::vector<std::unique_ptr<IcuRegex>> &compiledTable()
{
    static const std::vector<std::unique_ptr<IcuRegex>> compiled = [] {
        std::vector<std::unique_ptr<IcuRegex>> v;
        for (const ExtraKind &k : table()) {
            v.push_back(std::make_unique<IcuRegex>(k.pattern));
        }
        return v;
    }();
    return compiled;
}

// The part of a key after its fixed prefix, where a real key is random.
QStringView randomPart(QStringView key)
{
    qsizetype cut = 0;
    for (qsizetype i = 0; i < key.size() && i < 16; ++i) {
        const QChar c = key[i];
        if (c == u'_' || c == u'-' || c == u'.') {
            cut = i + 1;
        }
    }
    if (cut == 0 && key.size() > 4) {
        cut = 4; // AKIA..., AIza...
    }
    return key.mid(cut);
}

// Placeholders ("AKIAXXXXXXXXXXXXXXXX", "ghp_xxxxxxxx...", "xoxb-0000-0000") repeat one or two
// characters; any generated key, and documentation keys like AKIAIOSFODNN7EXAMPLE, do not.
bool isPlaceholder(QStringView key)
{
    return entropy(randomPart(key)) < 2.0;
}

bool overlapsAny(const TextMatch &m, const TextMatches &list)
{
    for (const TextMatch &k : list) {
        if (k.overlaps(m)) {
            return true;
        }
    }
    return false;
}

void appendKeys(const IcuRegex &pattern, QStringView line, const TextMatches &known, TextMatches &out)
{
    for (const IcuRegex::Span &s : pattern.findAll(line)) {
        const TextMatch m{s.start, s.length, PIIType::apiKeys};
        if (!isPlaceholder(line.mid(s.start, s.length)) && !overlapsAny(m, known) && !overlapsAny(m, out)) {
            out.append(m);
        }
    }
}

} // namespace

double entropy(QStringView text)
{
    if (text.isEmpty()) {
        return 0.0;
    }
    QHash<char16_t, int> counts;
    for (QChar c : text) {
        ++counts[c.unicode()];
    }
    double bits = 0.0;
    const double n = double(text.size());
    for (int count : std::as_const(counts)) {
        const double p = count / n;
        bits -= p * std::log2(p);
    }
    return bits;
}

TextMatches find(QStringView line)
{
    TextMatches out;
    for (const IcuRegex::Span &s : classic().findAll(line)) {
        if (!isPlaceholder(line.mid(s.start, s.length))) {
            out.append({s.start, s.length, PIIType::apiKeys});
        }
    }
    return out;
}

TextMatches findExtra(QStringView line, const TextMatches &known)
{
    TextMatches out;
    for (const auto &pattern : compiledTable()) {
        appendKeys(*pattern, line, known, out);
    }
    appendKeys(misread(), line, known, out);
    return out;
}

const QList<ExtraKind> &extraKinds() { return table(); }

} // namespace ApiKeyMatcher
