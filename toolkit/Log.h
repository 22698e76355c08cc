#pragma once

#include <QString>
#include <QStringList>

namespace tk {

// The device log: one plain line per call on standard error, with time and process.
void NSLog(const QString& message);

// Records the messages logged while it lives (tests read them); lines still go to standard error
// unless quiet is set.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    bool contains(const QString& line) const { return m_lines.contains(line); }

private:
    friend void NSLog(const QString&);
    QStringList m_lines;
    bool m_quiet;
    LogCapture* m_previous;
};

} // namespace tk
