#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class PromptPanel;

// The picture on its dark rounded plate at the top of the picture alert.
class PicturePlate : public QWidget {
    Q_OBJECT
public:
    explicit PicturePlate(const QPixmap& picture, QWidget* parent = nullptr);
    const QPixmap& picture() const { return m_picture; }

    static constexpr int side = 96;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// The program's friendly modal message, built but not yet run: the picture
// (the application icon when there is none), a bold title, a wrapping text
// and a row of large buttons. Texts are English and shown through L. The
// first button answers Return; a later "Later" or "Cancel" answers Escape.
std::unique_ptr<PromptPanel> makePictureAlert(const QString& title, const QString& text,
                                              const QStringList& buttons,
                                              const std::optional<QPixmap>& picture);
