// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QQuickPaintedItem>

class PowerCurve;

// The power curve on the results screen, painted by PowerCurvePainter at the item's size. Each marked row
// and each dashed nominal power also has a child item of its own where it is drawn ("powerCurveMark1" to
// "powerCurveMark4" by table row, with the properties total, power and label; "powerCurveTarget1" to
// "powerCurveTarget4" with the property power), so that tests and tools find them by name.
class PowerCurveItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(PowerCurve* curve READ curve WRITE setCurve NOTIFY curveChanged)
public:
    explicit PowerCurveItem(QQuickItem* parent = nullptr);

    PowerCurve* curve() const { return m_curve; }
    void setCurve(PowerCurve* curve);

    void paint(QPainter* painter) override;

signals:
    void curveChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void curveUpdated();
    void placeMarkers();

    QPointer<PowerCurve> m_curve;
    QList<QQuickItem*> m_markers;
};
