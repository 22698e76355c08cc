// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

namespace tk {

// Shows an image of the application package, by file name.
class ImageView : public tk::View {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName NOTIFY imageNameChanged)
public:
    explicit ImageView(const QString& imageName = {}, QObject* parent = nullptr)
        : View(parent), m_imageName(imageName) {}
    QString kind() const override { return QStringLiteral("image"); }
    QString imageName() const { return m_imageName; }
    void setImageName(const QString& name) {
        if (name == m_imageName) return;
        m_imageName = name;
        emit imageNameChanged();
    }

signals:
    void imageNameChanged();

private:
    QString m_imageName;
};

} // namespace tk
