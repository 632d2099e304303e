// SPDX-License-Identifier: GPL-3.0-or-later
// Near-misses of the first reading, and their second reading on a screen where the first one is wrong.
#include "FixtureScore.h"
#include "common/QtPrinters.h"
#include "privacy/MisreadRetry.h"
#include "privacy/PatternMatcher.h"
#include "privacy/TextRecognizer.h"

#include <gtest/gtest.h>

namespace {

constexpr double kW = 8, kH = 14; // one monospace glyph

// A line as read from monospace type starting at x: one box per character but spaces.
RecognizedLine monospace(const QString &text, double x = 0)
{
    RecognizedLine l{text, {}, QRectF(x, 100, kW * double(text.size()), kH)};
    for (int i = 0; i < int(text.size()); ++i) {
        if (text[i] != u' ') {
            l.symbols.append({i, 1, QRectF(x + kW * i, 100, kW, kH), -1, {}});
        }
    }
    return l;
}

const auto kAllText = PIITypes::fromInt(kTextPIITypesMask);

QList<TextMatches> firstMatches(const QList<RecognizedLine> &lines)
{
    QList<TextMatches> found;
    for (const RecognizedLine &l : lines) {
        found << PatternMatcher::findInRecognizedLine(l.text, kAllText);
    }
    return found;
}

QList<MisreadRetry::Region> nearMisses(const QList<RecognizedLine> &lines)
{
    return MisreadRetry::nearMisses(lines, firstMatches(lines), kAllText);
}

struct NearMiss
{
    const char *line;
    int kind;            // 0: nothing to read again
    const char *stretch; // the part read again, padded by a line height across and half of one down
};

void PrintTo(const NearMiss &c, std::ostream *os) { *os << c.line; }

class NearMisses : public ::testing::TestWithParam<NearMiss>
{
};

TEST_P(NearMisses, OnlyNearMissesAreReadAgain)
{
    const QString text = QString::fromUtf8(GetParam().line);
    const QList<MisreadRetry::Region> regions = nearMisses({monospace(text)});
    if (GetParam().kind == 0) {
        EXPECT_TRUE(regions.isEmpty()) << regions.first().kind;
        return;
    }
    ASSERT_EQ(regions.size(), 1);
    const QString stretch = QString::fromUtf8(GetParam().stretch);
    const QRectF box(kW * double(text.indexOf(stretch)), 100, kW * double(stretch.size()), kH);
    EXPECT_EQ(regions[0].kind, GetParam().kind);
    EXPECT_EQ(regions[0].box, box.adjusted(-kH, -kH / 2, kH, kH / 2));
}

constexpr int E = PIIType::emails, I = PIIType::ips, K = PIIType::apiKeys;

INSTANTIATE_TEST_SUITE_P(
    Table, NearMisses,
    ::testing::Values(
        NearMiss{"AWS_KEY = \"ASTAY34FZKBOKMUTVV7A\"", K, "ASTAY34FZKBOKMUTVV7A"},
        NearMiss{"OAUTH = \"ya29.a@AfB_byC3kQ9xLm2Zp7Rt4Vw8NsY1uE5hI\"", K, "ya29.a@AfB_byC3kQ9xLm2Zp7Rt4Vw8NsY1uE5hI"},
        NearMiss{"STRIPE = \"Sk live 51HgLyjwDarjtT1zdp7dcXk2m\"", K, "Sk live 51HgLyjwDarjtT1zdp7dcXk2m"},
        NearMiss{"SLACK = \"xoxp-4718-2290-8Kq3LZW/vN2xRt\"", K, "xoxp-4718-2290-8Kq3LZW/vN2xRt"},
        NearMiss{"ADMIN = \"rootGexample.net\"", E, "rootGexample.net"},
        NearMiss{"write to rootgexample.net today", E, "rootgexample.net"},
        NearMiss{"tcp6 8a2e:370: 7334/64 LISTEN", I, "8a2e:370: 7334/64"},
        // A colon read as a degree sign, at the end of a sentence.
        NearMiss{"its IPv6 is 2001:db8:3aa°:3.", I, "2001:db8:3aa°:3."},
        // A full stop read as a space in a small table cell.
        NearMiss{"web server  198 51.100.21  10.2.0.8", I, "198 51.100.21"},
        // Found already, placeholders, hashes, times, MAC addresses, paths, host names, identifiers.
        NearMiss{"KEY = \"ASIAY34FZKBOKMUTVV7A\" via fe80: :1ff:fe23:4567:890a", 0, ""},
        NearMiss{"EXAMPLE = \"AKIAXXXXXXXXXXXXXXXX\" commit 9fceb02d0ae598e95dc970b74767F19372d61af8", 0, ""},
        NearMiss{"at 12:30:45 from c1:b1:30:29:d7:b8, Created: 2024-05-12 14:30:07", 0, ""},
        NearMiss{"see deploy/aws.env on www.example.com, getElementsByTagName", 0, ""},
        NearMiss{"sizes 300 51.100.21, 1 2.3 4 and 12.5 1.100.21.7", 0, ""},
        NearMiss{"args.length, blog.example.com, logo.svg and angular.js", 0, ""}));

// The rest of an address read as a cell of its own beside it: both cells are read again together.
TEST(NearMisses, AnAddressSplitOverTwoCellsIsReadAgainWhole)
{
    const QString left = QStringLiteral("198.51.100.7/24 2001:db8:85a3::");
    const RecognizedLine right = monospace(QStringLiteral("8a2e:370:7334/64"), kW * double(left.size()) + 6);
    const QList<MisreadRetry::Region> regions = nearMisses({monospace(left), right});
    ASSERT_EQ(regions.size(), 1);
    EXPECT_EQ(regions[0].box.left(), kW * double(left.indexOf(u"2001")) - kH);
    EXPECT_EQ(regions[0].box.right(), right.box.right() + kH);
    // Far apart, they are two addresses.
    EXPECT_EQ(nearMisses({monospace(left), monospace(right.text, 600)})[0].box.left(), 600 - kH);
}

TEST(NearMisses, AFewPerScreen)
{
    QList<RecognizedLine> lines;
    for (int i = 0; i < 10; ++i) {
        lines << monospace(QStringLiteral("token %1Zq2LmX9vR7tN3wP6yKd8").arg(i), 400.0 * i);
    }
    EXPECT_EQ(nearMisses(lines).size(), MisreadRetry::kMaxRegions);
}

// The small editor screen's first reading has "a@" for "a0" in a token and "G" for "@" in an
// address; read again, both are found and hidden by the second reading's rectangles alone.
TEST(MisreadRetry, TheSecondReadingFindsWhatTheFirstMisread)
{
    const FixtureScore::Fixture f = FixtureScore::load(QStringLiteral("editor-light-13px-1x"));
    ASSERT_FALSE(f.image.isNull());
    const QList<RecognizedLine> lines = TextRecognizer::recognize(f.image);
    const QList<TextMatches> found = firstMatches(lines);
    PIIDetector::ScanResult first, second;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const TextMatch &m : found[i]) {
            first.piiRects << lines[i].boundingBox(m.start, m.length).value_or(QRectF()).adjusted(-4, -4, 4, 4);
        }
    }
    for (const QRectF &box : MisreadRetry::reread(f.image, MisreadRetry::nearMisses(lines, found, kAllText))) {
        second.piiRects << box.adjusted(-4, -4, 4, 4);
    }
    FixtureScore::Score before, after;
    FixtureScore::scoreInto(f, first, before);
    FixtureScore::scoreInto(f, second, after);
    for (const char *misread : {"apiKeys: ya29.a0AfB_", "emails: root@example.net"}) {
        EXPECT_TRUE(before.misses.join(u'\n').contains(QLatin1String(misread))) << misread;
        EXPECT_FALSE(after.misses.join(u'\n').contains(QLatin1String(misread))) << misread;
    }
}

// What the second reading finds is judged by the layout around the first: a build number in a
// Build column read again is still no address.
TEST(MisreadRetry, TheSecondReadingKeepsTheLineContext)
{
    const FixtureScore::Fixture f = FixtureScore::load(QStringLiteral("inventory-light-13px-1x"));
    const auto item = std::find_if(f.items.begin(), f.items.end(), [](const auto &i) { return i.text == u"22.8.0.114"; });
    ASSERT_NE(item, f.items.end());
    MisreadRetry::Region region{item->rect.adjusted(-10, -4, 10, 4), PIIType::ips, 10, {}};
    EXPECT_EQ(MisreadRetry::reread(f.image, {region}).size(), 1);
    region.context.header = QStringLiteral("Build");
    EXPECT_TRUE(MisreadRetry::reread(f.image, {region}).isEmpty());
}

} // namespace
