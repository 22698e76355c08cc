// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCurveItem.h"

#include "PowerCurve.h"
#include "PowerCurvePainter.h"

PowerCurveItem::PowerCurveItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setFillColor(Qt::white);
}

void PowerCurveItem::setCurve(PowerCurve* curve) {
    if (m_curve == curve) return;
    if (m_curve) disconnect(m_curve, nullptr, this, nullptr);
    m_curve = curve;
    if (m_curve) connect(m_curve, &PowerCurve::changed, this, &PowerCurveItem::curveUpdated);
    curveUpdated();
    emit curveChanged();
}

void PowerCurveItem::paint(QPainter* painter) {
    if (m_curve && m_curve->isShown()) PowerCurvePainter::paint(*painter, *m_curve, size());
}

void PowerCurveItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) curveUpdated();
}

void PowerCurveItem::curveUpdated() {
    // The picture for the e-mail and the files has the size the screen shows.
    if (m_curve) m_curve->setDrawnSize(size());
    placeMarkers();
    update();
}

void PowerCurveItem::placeMarkers() {
    qDeleteAll(m_markers);
    m_markers.clear();
    if (!m_curve || !m_curve->isShown() || size().isEmpty()) return;
    const PowerCurvePainter::Layout layout = PowerCurvePainter::layout(*m_curve, size());
    auto marker = [this](const QString& name, const QRectF& at) {
        auto* item = new QQuickItem(this);
        item->setObjectName(name);
        item->setPosition(at.topLeft());
        item->setSize(at.size());
        m_markers << item;
        return item;
    };
    for (const ResultRow& row : m_curve->rows()) {
        const QPointF c = layout.at(double(row.total), row.power);
        QQuickItem* item = marker(QStringLiteral("powerCurveMark%1").arg(row.tableRow),
                                  QRectF(c - QPointF(5, 5), QSizeF(10, 10)));
        item->setProperty("total", row.total);
        item->setProperty("power", row.power);
        item->setProperty("label", QString::number(row.total));
    }
    for (const ResultRow& target : m_curve->targets()) {
        const double power = target.targetPower;
        const qreal y = layout.at(layout.x.from, power).y();
        QQuickItem* item = marker(QStringLiteral("powerCurveTarget%1").arg(target.tableRow),
                                  QRectF(layout.plot.left(), y - 1, layout.plot.width(), 2));
        item->setProperty("power", power);
    }
}
