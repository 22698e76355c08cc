// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

namespace tk {

// A progress bar. It limits any value given to it to 0…1 and reports the limited value.
class ProgressView : public tk::View {
    Q_OBJECT
    Q_PROPERTY(float progress READ progress NOTIFY progressChanged)
public:
    using View::View;
    QString kind() const override { return QStringLiteral("progress"); }
    float progress() const { return m_progress; }
    void setProgress(float progress);

signals:
    void progressChanged();

private:
    float m_progress = 0;
};

} // namespace tk
