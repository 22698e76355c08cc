// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageContext.h"

#include "Button.h"
#include "ImageView.h"
#include "Label.h"
#include "Screen.h"
#include "Storyboard.h"
#include "TableView.h"

#include <QPainterPath>

namespace tk {

namespace {

// Takes pictures of view trees as bitmaps. An ImageContext owns an image and a painter on it;
// renderView first asks the installed ViewImaging to paint the view and, when there is none or it
// returns false, walks the tree with PlainDrawing. PlainDrawing passes each view a rectangle in
// image coordinates and derives those of the children from it, while tables lay out their rows
// themselves. The installed imaging is one pointer shared by all contexts, and boundsSize consults
// it too. Views are rendered before end(), which drops the painter but keeps the image.
ViewImaging* g_imaging = nullptr;

const QString fontFamily = QStringLiteral("DejaVu Sans");

// The size is cut to whole pixels and held at 1 or more, because Qt rejects a pixel size of zero
// or less: 14.9 gives 14 and 0.4 gives 1.
QFont fontOf(qreal pixelSize, bool bold) {
    QFont f(fontFamily);
    f.setPixelSize(std::max(1, int(pixelSize)));
    f.setBold(bold);
    return f;
}

// A plain drawing of the view tree at the views' frames, for pictures taken without the renderer.
class PlainDrawing {
public:
    explicit PlainDrawing(QPainter& p) : m_p(p) {}

    // Paints v into r, which the caller has already worked out in image coordinates; v's own frame
    // is not read here. A hidden view takes its whole subtree with it.
    void draw(View* v, const QRectF& r) {
        if (!v || v->isHidden()) return;
        // The validity test is needed besides the alpha test: a default QColor is invalid but
        // still counts as opaque black.
        if (v->backgroundColor().isValid() && v->backgroundColor().alpha() > 0)
            m_p.fillRect(r, v->backgroundColor());
        if (auto* table = qobject_cast<TableView*>(v)) return drawTable(table, r);
        if (auto* label = qobject_cast<Label*>(v)) {
            m_p.setFont(fontOf(label->fontSize(), label->isBold()));
            m_p.setPen(QColor(0x11, 0x11, 0x11));
            const int h = label->textAlignment() == TextAlignment::Center  ? Qt::AlignHCenter
                          : label->textAlignment() == TextAlignment::Right ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
            // Only a line count of exactly 1 keeps the text on one line; any other value, 0
            // included, wraps it.
            m_p.drawText(r, h | Qt::AlignVCenter | (label->numberOfLines() != 1 ? Qt::TextWordWrap : 0),
                         label->text());
        } else if (auto* button = qobject_cast<Button*>(v)) {
            const QColor tint =
                button->tintColor().isValid() ? button->tintColor() : QColor(0x0a, 0x60, 0xd6);
            QPainterPath path;
            // Drawn one unit inside r, so the outline, whose 1.5 wide pen reaches 0.75 beyond the
            // path, stays within the button.
            path.addRoundedRect(r.adjusted(1, 1, -1, -1), 10, 10);
            // A highlighted button swaps its colours: filled with the tint under a white title,
            // instead of a tinted outline and title on nothing.
            m_p.fillPath(path, button->isHighlighted() ? tint : QColor(Qt::transparent));
            m_p.setPen(QPen(tint, 1.5));
            m_p.drawPath(path);
            m_p.setPen(button->isHighlighted() ? QColor(Qt::white) : tint);
            m_p.setFont(fontOf(button->fontSize(), button->isBold()));
            m_p.drawText(r, Qt::AlignCenter, button->title());
        } else if (auto* image = qobject_cast<ImageView*>(v)) {
            const QUrl url = imageUrl(image->imageName());
            if (!url.isEmpty()) {
                // The leading colon turns the path into a Qt resource name, so qrc:/a.png is read
                // as :/a.png. An image that fails to load leaves the area as it was.
                const QImage img(QLatin1Char(':') + url.path());
                if (!img.isNull()) m_p.drawImage(r, img);
            }
        }
        drawSubviews(v, r);
    }

private:
    void drawSubviews(View* v, const QRectF& r) {
        for (View* sub : v->subviews()) {
            if (qobject_cast<TableViewCell*>(sub)) continue; // drawn by their table
            const QRectF f = sub->frame();
            // Frames are relative to the parent, and a width or height of zero takes the parent's.
            // In a parent at (10, 40) sized 300 x 44, a frame of (5, 2, 0, 20) lands at (15, 42)
            // sized 300 x 20.
            const QRectF at(r.x() + f.x(), r.y() + f.y(), f.width() > 0 ? f.width() : r.width(),
                            f.height() > 0 ? f.height() : r.height());
            draw(sub, at);
        }
    }

    void drawTable(TableView* table, const QRectF& r) {
        const bool grouped = table->style() == TableViewStyle::Grouped;
        m_p.fillRect(r, grouped ? QColor(0xee, 0xf0, 0xf4) : QColor(Qt::white));
        // y is the top of the next item and grows down the table. A grouped section with a header,
        // two rows of 44 and no footer goes 8, 48 for the first row, 92 for the second, 136 after
        // it and 144 for the next section.
        qreal y = r.y() + (grouped ? 8 : 0);
        const qreal inset = grouped ? 10 : 0;
        for (int s = 0; s < table->numberOfSections(); ++s) {
            if (const auto header = table->headerTitle(s); header && !header->isEmpty()) {
                m_p.setFont(fontOf(grouped ? 17 : 15, true));
                m_p.setPen(QColor(0x4c, 0x56, 0x6a));
                m_p.drawText(QRectF(r.x() + 20, y, r.width() - 40, 34), Qt::AlignLeft | Qt::AlignBottom,
                             *header);
                y += 40;
            }
            for (int row = 0; row < table->numberOfRowsInSection(s); ++row) {
                const qreal h = table->rowHeight(IndexPath{s, row});
                const QRectF cellRect(r.x() + inset, y, r.width() - 2 * inset, h);
                TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{s, row});
                m_p.fillRect(cellRect, cell && cell->backgroundColor().alpha() > 0 ? cell->backgroundColor()
                                                                                   : QColor(Qt::white));
                // Value1 cells have both texts drawn here, left and right in the same rectangle;
                // other cells are drawn from the subviews of their content view.
                if (cell && cell->style() == TableViewCellStyle::Value1) {
                    m_p.setFont(fontOf(17, true));
                    m_p.setPen(QColor(0x11, 0x11, 0x11));
                    m_p.drawText(cellRect.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                 cell->textLabel()->text());
                    m_p.setFont(fontOf(16, false));
                    m_p.drawText(cellRect.adjusted(12, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter,
                                 cell->detailTextLabel()->text());
                } else if (cell) {
                    drawSubviews(cell->contentView(), cellRect);
                }
                // The separator comes after the cell's content so that it lies on top. A row
                // without a cell still gets its white area, this line and its height.
                m_p.fillRect(QRectF(cellRect.x() + 16, cellRect.bottom() - 1, cellRect.width() - 16, 1),
                             QColor(0xc8, 0xc7, 0xcc));
                y += h;
            }
            if (const auto footer = table->footerTitle(s); footer && !footer->isEmpty()) {
                m_p.setFont(fontOf(14, false));
                m_p.setPen(QColor(0x6b, 0x6b, 0x70));
                const QRectF fr(r.x() + 20, y + 6, r.width() - 40, 40);
                m_p.drawText(fr, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, *footer);
                y += 46;
            } else {
                y += 8;
            }
        }
    }

    QPainter& m_p;
};

} // namespace

// Only the pointer is kept, so the imaging has to be removed before it is destroyed. A later call
// replaces the earlier one.
void ImageContext::installViewImaging(ViewImaging* imaging) {
    g_imaging = imaging;
}

void ImageContext::removeViewImaging(ViewImaging* imaging) {
    // The comparison lets an old imaging be removed after a new one was installed without
    // switching off the new one.
    if (g_imaging == imaging) g_imaging = nullptr;
}

// A size counts as empty when either side is zero or less, so a 0 x 50 frame falls through to the
// screen size. A null view gives an invalid size, which the constructor turns into a 1 x 1 image.
QSizeF ImageContext::boundsSize(View* view) {
    if (!view) return {};
    if (g_imaging) {
        const QSizeF s = g_imaging->boundsSize(view);
        if (!s.isEmpty()) return s;
    }
    if (!view->frame().size().isEmpty()) return view->frame().size();
    return Screen::contentSize();
}

ImageContext::ImageContext(const QSizeF& size)
    : m_image(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())),
              QImage::Format_ARGB32_Premultiplied) {
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    m_image.fill(Qt::transparent);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setRenderHint(QPainter::TextAntialiasing);
}

ImageContext::~ImageContext() {
    end();
}

void ImageContext::renderView(View* view) {
    if (!m_painter || !view) return;
    const QSizeF size = m_image.size();
    if (g_imaging && g_imaging->render(view, *m_painter, size)) return;
    // The root fills the whole image whatever its frame says, but its subviews keep their own
    // frame sizes and are not scaled to match.
    PlainDrawing(*m_painter).draw(view, QRectF(QPointF(0, 0), size));
}

// Can be called repeatedly: the painter is gone after the first call, so the destructor's call
// does nothing then, and so does a later renderView.
void ImageContext::end() {
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

} // namespace tk
