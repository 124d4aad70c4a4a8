// The main window: nine counter tiles in keypad order, the control panel with the capture box,
// the start and summary buttons, and the summary box.
//
// Key-downs in the capture box go through Edit_TempKeyTypeKeyDown to the keypad capture, which
// counts on the tiles and requests voice prompts from the media player; the tiles' views follow
// their state. An error that escapes the key-down handling is announced by errorEscaped().
#pragma once

#include "CounterBoard.h"
#include "KeypadCapture.h"
#include "TileView.h"
#include "VoicePrompt.h"

#include <QWidget>

#include <array>
#include <memory>

class KeyCaptureEdit;
class QLineEdit;
class QStatusBar;
class QTabWidget;

class TForm_Master : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Master(std::unique_ptr<VoicePrompt> mediaPlayer, QWidget* parent = nullptr);
    ~TForm_Master() override;

    TForm_Master(const TForm_Master&) = delete;
    TForm_Master& operator=(const TForm_Master&) = delete;
    TForm_Master(TForm_Master&&) = delete;
    TForm_Master& operator=(TForm_Master&&) = delete;

    [[nodiscard]] const CounterBoard& board() const { return board_; }

    void Edit_TempKeyTypeKeyDown(VirtualKey key);
    void SpeedButton_StartCountClick();
    void SpeedButton_TotalNCopyClick();

Q_SIGNALS:
    void errorEscaped(const QString& message);

private:
    void buildPage(QWidget* page);
    void buildControlPanel(QWidget* panel);
    void setTabCycle();
    [[nodiscard]] QString nameOf(int digit) const;

    CounterBoard board_;
    std::unique_ptr<VoicePrompt> mediaPlayer_;
    TilePictures pictures_{};
    QTabWidget* pageControl_ = nullptr;
    std::array<TileView*, 9> tileViews_{};
    KeyCaptureEdit* captureBox_ = nullptr;
    QLineEdit* summaryBox_ = nullptr;
    std::unique_ptr<KeypadCapture> keypadCapture_;
};
