// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixtureScore.h"
#include "privacy/ApiKeyMatcher.h"
#include "privacy/CardNumberMatcher.h"
#include "privacy/LineContext.h"
#include "privacy/PatternMatcher.h"
#include "privacy/PhoneDetector.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const PhoneDetector &phones()
{
    static const PhoneDetector detector({QStringLiteral("US"), QStringLiteral("GB"), QStringLiteral("DE"),
                                         QStringLiteral("FR")});
    return detector;
}

// "kind:text" for every match, in the order returned.
QStringList found(const QString &line, PIITypes types, const LineContext &context = {})
{
    QStringList out;
    for (const TextMatch &m : PatternMatcher::findSensitiveRanges(line, types, phones(), context)) {
        out << QString::fromLatin1(PatternMatcher::kindName(m.kind)) + QLatin1Char(':') + line.mid(m.start, m.length);
    }
    return out;
}

struct Case
{
    const char *line;
    int types;
    QStringList expected;
    LineContext context{}; // the cells beside the line and its column heading
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.line;
    if (!c.context.before.isEmpty() || !c.context.after.isEmpty() || !c.context.header.isEmpty()) {
        *os << " [" << c.context.before.toStdString() << " | " << c.context.after.toStdString() << " | "
            << c.context.header.toStdString() << "]";
    }
}

class Patterns : public ::testing::TestWithParam<Case>
{
};

TEST_P(Patterns, FindsExactlyTheExpectedStretches)
{
    const Case &c = GetParam();
    EXPECT_EQ(found(QString::fromUtf8(c.line), PIITypes::fromInt(c.types), c.context), c.expected);
}

constexpr int kAll = kTextPIITypesMask;
constexpr int E = PIIType::emails, I = PIIType::ips, K = PIIType::apiKeys, P = PIIType::phones,
              C = PIIType::creditCards, A = PIIType::addresses;

INSTANTIATE_TEST_SUITE_P(
    Classic, Patterns,
    ::testing::Values(
        Case{"write to jane.doe@example.com today", E, {"emails:jane.doe@example.com"}},
        Case{"192.168.0.1", I, {"ips:192.168.0.1"}},
        Case{"192.168.0.1", E, {}},
        Case{"full 2001:0db8:85a3:0000:0000:8a2e:0370:7334 end", I, {"ips:2001:0db8:85a3:0000:0000:8a2e:0370:7334"}},
        // An address that two IPv6 patterns match is reported by each.
        Case{"gw 2001:db8::1", I, {"ips:2001:db8::1"}},
        Case{"card 4242 4242 4242 4242 ok", C, {"creditCards:4242 4242 4242 4242"}},
        Case{"card 4242 4242 4242 4241 bad", C, {}},
        Case{"dashes 5555-5555-5555-4444", C, {"creditCards:5555-5555-5555-4444"}},
        Case{"stripe sk_live_4eC39HqLyjWDarjtT1zdp7dc", K, {"apiKeys:sk_live_4eC39HqLyjWDarjtT1zdp7dc"}},
        Case{"aws AKIAIOSFODNN7EXAMPLE", K, {"apiKeys:AKIAIOSFODNN7EXAMPLE"}},
        Case{"gh ghp_R8x2KQz7vLm4NpT1sWc9YbHd3FgJk6aE0uVi", K, {"apiKeys:ghp_R8x2KQz7vLm4NpT1sWc9YbHd3FgJk6aE0uVi"}},
        Case{"slack xoxb-2048-9731-qkTz8Lp3VnXw", K, {"apiKeys:xoxb-2048-9731-qkTz8Lp3VnXw"}},
        Case{"oauth ya29.a0AfH6SMBx3kq9Lm2Zp7Rt4Vw", K, {"apiKeys:ya29.a0AfH6SMBx3kq9Lm2Zp7Rt4Vw"}},
        Case{"maps AIzaSyD8kq3LmZx7vR2tNw9pY4cB6hJ1sEaF0gU", K, {"apiKeys:AIzaSyD8kq3LmZx7vR2tNw9pY4cB6hJ1sEaF0gU"}},
        // Kinds come in the fixed order, whatever their position in the line.
        Case{"4242424242424242 192.0.2.7 a@example.com", kAll,
             {"emails:a@example.com", "ips:192.0.2.7", "creditCards:4242424242424242"}},
        // Ranges count UTF-16 code units: the emoji before the address takes two.
        Case{"😀 a@example.com", E, {"emails:a@example.com"}}));

INSTANTIATE_TEST_SUITE_P(
    Mended, Patterns,
    ::testing::Values(
        // Real screens: apostrophes in names, prefixes, BSD netstat ports, temporary and refresh keys.
        Case{"mail o'neil@example.com now", E, {"emails:o'neil@example.com"}},
        Case{"'quoted'@ a@example.com", E, {"emails:a@example.com"}},
        Case{"eth0 UP 198.51.100.7/24 ok", I, {"ips:198.51.100.7/24"}},
        Case{"allow 203.0.113.0/33", I, {"ips:203.0.113.0"}},
        Case{"tcp4 0 0 192.0.2.10.443 198.51.100.23.51544 ESTABLISHED", I, {"ips:192.0.2.10", "ips:198.51.100.23"}},
        Case{"libfoo 4.2.0.17.3 amd64", I, {}},
        Case{"tcp4 build 10.1.2.3.4.5", I, {}},
        Case{"AWS_ACCESS_KEY_ID=ASIAY34FZKBOKMUTVV7A", K, {"apiKeys:ASIAY34FZKBOKMUTVV7A"}},
        Case{"GH ghr_1B4a2e77838347a7E420ce178F2E7c6912E169246c34E1ccb", K,
             {"apiKeys:ghr_1B4a2e77838347a7E420ce178F2E7c6912E169246c34E1ccb"}},
        Case{"EXAMPLE ASIAXXXXXXXXXXXXXXXX", K, {}},
        // Cards: a failed greedy candidate is retried from each digit group.
        Case{"Ref 12 4242424242424242", C, {"creditCards:4242424242424242"}},
        Case{"Ref 12 4242 4242 4242 4242", C, {"creditCards:4242 4242 4242 4242"}},
        // A Luhn-valid number that no card issuer uses (more in the issuer table).
        Case{"IMEI 490154203237518", C, {}},
        Case{"amex 378282246310005 mc2 2223003122003222", C,
             {"creditCards:378282246310005", "creditCards:2223003122003222"}},
        // Each issuer's prefixes and lengths; Luhn failures, other lengths and
        // numbers of other kinds (a 2-series prefix just past Mastercard's, a 16-digit Amex, a
        // millisecond timestamp, a SIM serial) are not cards.
        Case{"visa 4222222222222 disc 6011111111111117 diners 36227206271667", C,
             {"creditCards:4222222222222", "creditCards:6011111111111117", "creditCards:36227206271667"}},
        Case{"jcb 3566002020360505 up 6200000000000005 maestro 6759649826438453 uatp 135412345678911", C,
             {"creditCards:3566002020360505", "creditCards:6200000000000005", "creditCards:6759649826438453",
              "creditCards:135412345678911"}},
        Case{"mc 5555555555554444", C, {"creditCards:5555555555554444"}},
        Case{"424242424242 a 42424242424242424242 b 4242-4242-4242-4241", C, {}},
        Case{"2721003122003222 a 3782822463100050 b 1748503543012 c 8944500102198304826", C, {}},
        // Keys: no word character either side, placeholders skipped, documentation keys kept.
        Case{"task_test_4eC39HqLyjWDarjtT1zdp7dc", K, {}},
        Case{"AIzaSyD8kq3LmZx7vR2tNw9pY4cB6hJ1sEaF0gUextra", K, {}},
        Case{"AKIAXXXXXXXXXXXXXXXX ghp_xxxxxxxxxxxxxxxxxxxxxxxxxxxx xoxb-xxxxxxxxxxxxxx", K, {}},
        Case{"AKIAIOSFODNN7EXAMPLE", K, {"apiKeys:AKIAIOSFODNN7EXAMPLE"}},
        // Keys as text recognition misreads their prefixes, after the classic matches.
        Case{"Alza SyD8kq3LmZx7vR2tNw9pY4cB6hJ1sEaF0gU", K, {}},
        Case{"AlzaSyD8kq3LmZx7vR2tNw9pY4cB6hJ1sEaF0gU", K, {"apiKeys:AlzaSyD8kq3LmZx7vR2tNw9pY4cB6hJ1sEaF0gU"}},
        Case{"gh0_R8x2KQz7vLm4NpT1sWc9YbHd3FgJk6aE0uVi", K, {"apiKeys:gh0_R8x2KQz7vLm4NpT1sWc9YbHd3FgJk6aE0uVi"}},
        Case{"sk test 4eC39HqLyjWDarjtT1zdp7dc", K, {"apiKeys:sk test 4eC39HqLyjWDarjtT1zdp7dc"}},
        Case{"key=sk_lLive_rmgUayQCuzJQSB8KqASSF5SA", K, {"apiKeys:sk_lLive_rmgUayQCuzJQSB8KqASSF5SA"}},
        // Spaces the recogniser puts beside narrow glyphs of monospace type.
        Case{"GOOGLE_KEY=AIzaSyD8kq3LmZx7vR2tNw9pY4cB6hJ lsEaFOgU", K,
             {"apiKeys:AIzaSyD8kq3LmZx7vR2tNw9pY4cB6hJ lsEaFOgU"}},
        Case{"ghp_R8x2KQz7vLm4NpT 1sWc9YbHd3FgJk6aEOuVi was revoked", K,
             {"apiKeys:ghp_R8x2KQz7vLm4NpT 1sWc9YbHd3FgJk6aEOuVi"}},
        Case{"BEGIN RSA PRIVATE KEY", K, {"apiKeys:BEGIN RSA PRIVATE KEY"}},
        // IPv6: fingerprints, glued text and double "::" are not addresses.
        Case{"c1:b1:30:29:d7:b8:de:6c:97:77:10:d7:46:41:63:87", I, {}},
        Case{"fe80::1text", I, {}},
        Case{"2001::25de::cade", I, {}},
        Case{"lo ::1 and ::ffff:10.0.0.1", I, {"ips:10.0.0.1", "ips:::1", "ips:::ffff:10.0.0.1"}},
        Case{"zone fe80::1%eth0 net 2001:db8::/32", I, {"ips:fe80::1%eth0", "ips:2001:db8::/32"}},
        // "0" read as "O" in an address, not in a scope of code.
        Case{"box at 2001:db8::cOff:ee now", I, {"ips:2001:db8::cOff:ee"}},
        Case{"std co::ffee", I, {}},
        // IPv4: a fifth number or a version word makes it a version.
        Case{"Bump version to 1.2.3.4", I, {}},
        Case{"build=2.8.15.24 and 1.2.3.4.5", I, {}},
        Case{"client=203.0.113.82", I, {"ips:203.0.113.82"}},
        Case{"kernel build 6.1.55.1", I, {}},
        Case{"nginx   Version: 1.22.1.2", I, {}},
        Case{"Chrome 120.0.6099.109 · firmware 2.10.3.4 · OpenSSL 3.0.11.1", I, {}},
        Case{"libbar  10.1.2.3  amd64", I, {}},
        Case{"release v 3.4.0.9 notes", I, {}},
        // A version word with other words between, or after the address, leaves it an address.
        Case{"Build server 192.0.2.15 is down", I, {"ips:192.0.2.15"}},
        Case{"peer 198.51.100.4 version 2", I, {"ips:198.51.100.4"}},
        Case{"kernel 6.1 on 203.0.113.9 amd64-host", I, {"ips:203.0.113.9"}},
        // Cells read apart: the row and the column heading decide versions and glued ports.
        Case{"192.0.2.10.443", I, {}},
        Case{"192.0.2.10.443", I, {"ips:192.0.2.10"}, {"tcp4  0  0", "198.51.100.23.51544  ESTABLISHED", "Local Address"}},
        Case{"2001:db8::5.443", I, {}},
        Case{"2001:db8::5.443", I, {"ips:2001:db8::5"}, {"tcp6  0  0", "", ""}},
        Case{"4.2.0.17", I, {"ips:4.2.0.17"}},
        Case{"4.2.0.17", I, {}, {"libfoo", "", "Version"}},
        Case{"4.2.0.17", I, {}, {"libfoo", "amd64", ""}},
        Case{"4.2.0.17", I, {}, {"Package  Build", "", ""}},
        Case{"6.0.1.12", I, {}, {"", "", "Installed version:"}},
        Case{"192.0.2.15", I, {"ips:192.0.2.15"}, {"", "", "Build server"}},
        Case{"198.51.100.0/24", I, {"ips:198.51.100.0/24"}, {"", "", "Version"}},
        Case{"7185550122", P, {"phones:7185550122"}},
        Case{"7185550122", P, {}, {"", "", "Order #"}},
        Case{"7185550122", P, {}, {"Invoice no.", "", ""}},
        Case{"7185550122", P, {"phones:7185550122"}, {"", "", "Customer phone"}},
        Case{"555 555 0101", P, {}, {"", "", "Notes"}},
        Case{"555 555 0101", P, {"phones:555 555 0101"}, {"", "", "Phone"}},
        Case{"555 555 0101", P, {"phones:555 555 0101"}, {"Mobile", "", ""}},
        // E-mail: file names are not addresses; internationalised domains are.
        Case{"icon@2x.png logo@3x.webp", E, {}},
        Case{"user@example.xn--p1ai", E, {"emails:user@example.xn--p1ai"}}));

// Phones in the user's region and its neighbours' national formats; not identifiers.
INSTANTIATE_TEST_SUITE_P(
    Phones, Patterns,
    ::testing::Values(
        Case{"Mobile (201) 555-0123", P, {"phones:(201) 555-0123"}},
        Case{"Office +1 415 555 0132.", P, {"phones:+1 415 555 0132"}},
        Case{"London 020 7946 0018", P, {"phones:020 7946 0018"}},
        Case{"Berlin 030 23125 017", P, {"phones:030 23125 017"}},
        Case{"Paris 01 99 00 12 34", P, {"phones:01 99 00 12 34"}},
        Case{"😀 call +44 20 7946 0958", P, {"phones:+44 20 7946 0958"}},
        // Possible but unassigned numbers after a phone word or with a "+".
        Case{"Call me at 555-555-0142 before noon", P, {"phones:555-555-0142"}},
        Case{"or +1 555 555 0178.", P, {"phones:+1 555 555 0178"}},
        Case{"Tel: 555 555 0101", P, {"phones:555 555 0101"}},
        Case{"Ticket 555-555-0142 closed", P, {}},
        Case{"call about invoice 5555550142", P, {}},
        Case{"Order ID: 4155550199", P, {}},
        Case{"Invoice #2015550123", P, {}},
        // Identifiers after a label or a "#", in the forms order and ticket pages print.
        Case{"Ref-2125550147 paid", P, {}},
        Case{"Order no. 3125550199 shipped", P, {}},
        Case{"Ticket: (201) 555-0123", P, {}},
        Case{"Bestellnr. 030 23125 017", P, {}},
        Case{"see # 4155550167", P, {}},
        // A label word elsewhere in the line does not hide the number.
        Case{"Customer phone: (201) 555-0123", P, {"phones:(201) 555-0123"}},
        Case{"Order shipped, call (201) 555-0123", P, {"phones:(201) 555-0123"}},
        Case{"Total $2015550123 due", P, {}},
        Case{"on 2024-05-12 at 14:30, 12.5%", P, {}},
        Case{"Date 12/03/2024 time 14:30:07", P, {}}));

struct KeyCase
{
    const char *kind;
    const char *key;
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.kind; }

class ExtraKeys : public ::testing::TestWithParam<KeyCase>
{
};

// Every entry of the extra table: found as an API key after the other kinds, standing
// alone; not found glued to a word.
TEST_P(ExtraKeys, FoundAloneNotGlued)
{
    const QString key = QString::fromLatin1(GetParam().key);
    EXPECT_EQ(found(QStringLiteral("a@example.com ") + key, PIITypes::fromInt(kAll)),
              (QStringList{QStringLiteral("emails:a@example.com"), QStringLiteral("apiKeys:") + key}));
    if (key.front().isLetter()) {
        EXPECT_TRUE(found(QStringLiteral("x") + key, PIIType::apiKeys).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtraKeys,
    ::testing::Values(
        KeyCase{"openai", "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"},
        KeyCase{"openai", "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"},
        KeyCase{"anthropic", "sk-ant-api03-"
                             "Zq2LmX9vR7tN3wP6yKd8a1B2c3D4e5F6g7H8i9J0Zq2LmX9vR7tN3wP6yKd8a1B2c3D4e5F6g7H8i9J0Zq2LmX9vR7tN3"
                             "AA"},
        KeyCase{"githubFineGrained", "github_pat_11ABCDEFG0Zq2LmX9vR7tN3wP_6yKd8a1B2c3D4e5F6g7H8i9J0Zq2LmX9vR7tN3wP6yKd8a1B2c3D4e5F"},
        KeyCase{"gitlab", "glpat-x9Rk2LmQ7vT4wZ8pN3sY"},
        KeyCase{"npm", "npm_Zq2LmX9vR7tN3wP6yKd8a1B2c3D4e5F6g7H8"},
        KeyCase{"slackWebhook", "https://hooks.slack.com/services/T0ABCDEFG/B0HIJKLMN/Zq2LmX9vR7tN3wP6yKd8a1B2"},
        KeyCase{"jwt", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dBjftJeZ4CVPmB92K27uhbUJU1p1r"},
        KeyCase{"pemPrivateKey", "-----BEGIN OPENSSH PRIVATE KEY-----"}));

TEST(Checks, LuhnOverAnyDigitsAndKeyEntropy)
{
    // Other decimal digits count too (Arabic-Indic 4242...).
    EXPECT_TRUE(CardNumberMatcher::passesLuhnCheck(u"٤٢٤٢٤٢٤٢٤٢٤٢٤٢٤٢"));
    EXPECT_LT(ApiKeyMatcher::entropy(u"XXXXXXXXXXXXXXXX"), 1.0);
    EXPECT_GT(ApiKeyMatcher::entropy(u"IOSFODNN7EXAMPLE"), 3.0);
}

TEST(RecognizedLines, InsertedSpacesBesidePunctuationAreBridged)
{
    const QString line = QStringLiteral("KEY=sk_ live _4eC39HqLyjWDarjtT1zdp7dc mail jane@exampLe. com");
    QStringList got;
    for (const TextMatch &m : PatternMatcher::findInRecognizedLine(line, PIIType::apiKeys | PIIType::emails)) {
        got << line.mid(m.start, m.length);
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("jane@exampLe. com"), QStringLiteral("sk_ live _4eC39HqLyjWDarjtT1zdp7dc")}));
}

// Every tuned line of the table as a recogniser reads it: its stretch found, no decoy boxed.
// The held-out rows are measured by bench_privacy --table, not required here.
TEST(LineTable, TunedRowsFoundAndDecoysLeft)
{
    const QList<FixtureScore::LineRow> rows = FixtureScore::loadLines();
    ASSERT_GT(rows.size(), 100) << qPrintable(FixtureScore::fixtureDir());
    for (const FixtureScore::LineRow &row : rows) {
        if (row.part == QLatin1String("tuned") && !row.knownMiss) {
            SCOPED_TRACE(row.kind.toStdString() + " " + row.expected.toStdString() + " in: " + row.line.toStdString());
            EXPECT_EQ(FixtureScore::lineHit(row, FixtureScore::matchLine(row)), row.kind != QLatin1String("decoy"));
        }
    }
}

TEST(Kinds, ParseAndNameRoundTrip)
{
    PIITypes t;
    ASSERT_TRUE(PatternMatcher::parseKinds(u"emails,ips,apiKeys,phones,creditCards,addresses,faces", &t));
    EXPECT_EQ(int(t), kAllPIITypesMask);
    EXPECT_FALSE(PatternMatcher::parseKinds(u"emails,cards", &t));
    EXPECT_STREQ(PatternMatcher::kindName(PIIType::creditCards), "creditCards");
}

} // namespace
