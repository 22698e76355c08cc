// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <functional>

class PowerCurve;

// The power curve as an SVG document, for a paper or a poster: drawn by the painter that draws it on the
// screen, as vectors, with its text as text.
namespace CurveSvg {

// What draws into a painter of the given size (in SVG user units, one a screen pixel).
using Drawing = std::function<void(QPainter&, const QSizeF&)>;

// An SVG document of the size, its <title> and <desc> set, holding what draw draws.
QByteArray svg(const QSizeF& size, const Drawing& draw, const QString& title,
               const QString& description = {});

// The curve at size as the screen draws it; empty unless the curve is shown. The description is the
// design in words (for the document's <desc>), or empty.
QByteArray powerCurve(const PowerCurve& curve, const QSizeF& size, const QString& description = {});

inline const QString curveTitle = QStringLiteral("Power curve");

} // namespace CurveSvg
