// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "privacy/TextMatch.h"

#include <QList>
#include <QStringView>

// API keys and other secrets. The classic key shapes (Stripe, AWS, GitHub, Slack, Google)
// come first; findExtra adds the shapes users paste today, and the classic prefixes as text
// recognition misreads them (I/l/1 and O/0).
namespace ApiKeyMatcher {

struct ExtraKind
{
    const char *name;
    const char16_t *pattern;
};

// The classic key shapes, standing alone (no word character either side) and not a
// placeholder such as "AKIAXXXXXXXXXXXXXXXX".
TextMatches find(QStringView line);

// The further shapes, in table order, then misread classic prefixes; never a range that
// `known` already holds.
TextMatches findExtra(QStringView line, const TextMatches &known);

// The further shapes, for tests and documentation.
const QList<ExtraKind> &extraKinds();

// Shannon entropy in bits per character.
double entropy(QStringView text);

} // namespace ApiKeyMatcher
