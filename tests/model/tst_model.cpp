// The counting core (CounterBoard, KeypadCapture, summaryLine) driven by 100,000 random
// operations and checked after every one of them against a reference model of its own: plain
// numbers and switches, the prompts requested, the capture box's clears, the tiles' colours, tags
// and pictures, the changes they announce and the summary line.
//
// The seed is fixed, so that every run repeats the same operations; QUORVIK_MODEL_SEED=<number>
// in the environment runs another. A failure names its seed and the operations that led to it.

#include "CounterBoard.h"
#include "KeypadCapture.h"
#include "Summary.h"
#include "VoicePrompt.h"

#include <QStringList>
#include <QTest>

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t fixedSeed = 20161010;
constexpr int operationCount = 100'000;
// How many of the latest operations a failure report lists, the failing one included.
constexpr std::size_t shownOperations = 12;

// ---------------------------------------------------------------- the program, with stand-ins

// Records every prompt request; fails the next one when told to.
class RecordingPrompt : public VoicePrompt {
public:
    void PlayVoicePrompt(int digit) override
    {
        // The request is noted before the failure is thrown, so a failed prompt counts as
        // requested, just as Model::keyDown() records it.
        requests.push_back(digit);
        if (failNext) {
            // Cleared before the throw, so one order to fail spoils one request only.
            // Run::keyDown() compares the message word for word.
            failNext = false;
            throw VoicePromptError(QStringLiteral("no sound for %1").arg(digit));
        }
    }

    std::vector<int> requests;
    bool failNext = false;
};

class RecordingBox : public CaptureBox {
public:
    void clearText() override { ++clears; }

    int clears = 0;
};

// ---------------------------------------------------------------- the reference model

struct ModelTile {
    // Kept in 64 bits so that a step past the 32-bit limit can be held and then wrapped, without
    // overflowing.
    std::int64_t count = 0;
    bool counting = true;
    bool voice = true;
    bool flashing = false;

    // Compares all four fields; Run::compare() uses it to tell whether an operation should have
    // changed a tile.
    friend bool operator==(const ModelTile&, const ModelTile&) = default;
};

// A count is 32 bits wide and wraps from one limit to the other.
std::int64_t wrapped(std::int64_t value)
{
    // One step above 2147483647 is 2147483648, and less 4294967296 that gives -2147483648; a step
    // below the lowest count goes the other way. A single correction is enough because counts move
    // by one at a time.
    constexpr std::int64_t span = std::int64_t{1} << 32;
    constexpr std::int64_t highest = (span / 2) - 1;
    constexpr std::int64_t lowest = -(span / 2);
    if (value > highest) {
        return value - span;
    }
    if (value < lowest) {
        return value + span;
    }
    return value;
}

// What the program should hold after each operation, worked out with plain values and without
// calling the program's own counting code, so that a mistake there is not repeated here.
struct Model {
    // Indexed by digit; [0] is unused.
    std::array<ModelTile, 10> tiles{};
    std::array<QString, 10> names{};
    std::vector<int> requests;
    int clears = 0;

    // The keypad's digits 1 to 9 report as 0x61 to 0x69; nothing else counts.
    static int digitOfKey(VirtualKey code)
    {
        // Code 0x67 gives 7. Zero stands for every other key, which is unambiguous because no tile
        // has the digit 0.
        return code >= 0x61 && code <= 0x69 ? code - 0x60 : 0;
    }

    void plus(int digit)
    {
        ModelTile& tile = tiles.at(digit);
        // A tile that is switched off ignores plus and minus, whereas reset() sets its count to
        // zero all the same.
        if (tile.counting) {
            tile.count = wrapped(tile.count + 1);
        }
    }
    void minus(int digit)
    {
        ModelTile& tile = tiles.at(digit);
        if (tile.counting) {
            tile.count = wrapped(tile.count - 1);
        }
    }
    void reset(int digit) { tiles.at(digit).count = 0; }
    void toggleEnable(int digit)
    {
        ModelTile& tile = tiles.at(digit);
        tile.counting = !tile.counting;
        // Switching ends a flash in both directions. As only a counting tile starts to flash, a
        // tile that is off is never flashing.
        tile.flashing = false;
    }
    void toggleVoice(int digit) { tiles.at(digit).voice = !tiles.at(digit).voice; }
    void endFlash(int digit) { tiles.at(digit).flashing = false; }

    // Returns the digit whose prompt fails, or 0 when the stroke goes through.
    int keyDown(VirtualKey code, bool promptFails)
    {
        const int digit = digitOfKey(code);
        if (digit != 0 && tiles.at(digit).counting) {
            ModelTile& tile = tiles.at(digit);
            tile.flashing = true;
            // The count goes up before the prompt is requested, so a stroke whose prompt fails is
            // still counted and its tile still flashes.
            tile.count = wrapped(tile.count + 1);
            if (tile.voice) {
                requests.push_back(digit);
                if (promptFails) {
                    // Leaves before the clear below: a stroke whose prompt fails does not clear
                    // the capture box.
                    return digit;
                }
            }
        }
        // Every stroke that gets here clears the box, including keys that count nothing and digits
        // whose tile is off.
        ++clears;
        return 0;
    }

    [[nodiscard]] QString summary() const
    {
        QString line;
        QString separator;
        // The order is that of the keypad read from its top row down. With no names and no counts
        // the line starts "=0, =0".
        for (const int digit : {7, 8, 9, 4, 5, 6, 1, 2, 3}) {
            // Pieces are joined with + rather than filled into a pattern, so a name containing
            // "%1" or a separator is taken literally.
            line += separator + names.at(digit) + QStringLiteral("=") +
                    QString::fromStdString(std::to_string(tiles.at(digit).count));
            separator = QStringLiteral(", ");
        }
        return line;
    }
};

// ---------------------------------------------------------------- the operations

enum class Kind { Plus, Minus, Reset, Enable, Voice, FlashEnd, KeyDown, Rename };

// One random step. The code and promptFails matter to key strokes only and the name to renaming
// only; a key stroke acts on the digit of its code, not on the digit field.
struct Operation {
    Kind kind = Kind::Plus;
    int digit = 0;
    VirtualKey code = 0;
    bool promptFails = false;
    QString name;

    [[nodiscard]] QString text() const
    {
        switch (kind) {
        case Kind::Plus:
            return QStringLiteral("plus %1").arg(digit);
        case Kind::Minus:
            return QStringLiteral("minus %1").arg(digit);
        case Kind::Reset:
            return QStringLiteral("reset %1").arg(digit);
        case Kind::Enable:
            return QStringLiteral("toggle enable %1").arg(digit);
        case Kind::Voice:
            return QStringLiteral("toggle voice %1").arg(digit);
        case Kind::FlashEnd:
            return QStringLiteral("flash end %1").arg(digit);
        case Kind::KeyDown:
            // The code is padded to four hexadecimal digits, so the keypad's 1 is shown as 0x0061.
            return QStringLiteral("key down 0x%1%2")
                .arg(code, 4, 16, QChar(u'0'))
                .arg(promptFails ? QStringLiteral(" (prompt fails)") : QString());
        case Kind::Rename:
            // The name is filled in last, so a "%1" inside it is not mistaken for a place to fill.
            return QStringLiteral("name %1 \"%2\"").arg(digit).arg(name);
        }
        return {};
    }
};

// Name pieces that a line of text can trip over: separators, markers, other scripts, surrogate
// pairs, bidirectional marks.
const std::array<QString, 14> namePieces{
    QString(),
    QStringLiteral("Cars"),
    QStringLiteral("a=b"),
    QStringLiteral(", "),
    QStringLiteral(" "),
    QStringLiteral("="),
    QStringLiteral("%1"),
    QStringLiteral("细胞"),
    QStringLiteral("🦠"),
    QStringLiteral("\u202Eעברית\u202C"),
    QStringLiteral("\u200Fخلية"),
    QStringLiteral("\t"),
    QStringLiteral("\""),
    QStringLiteral("-2147483648"),
};

// Turns a seed into an endless sequence of operations. Every choice draws from the same engine, so
// adding, removing or reordering a draw changes all the operations that follow for a given seed.
class Generator {
public:
    explicit Generator(std::uint64_t seed)
        : engine_(seed)
    {
    }

    Operation next()
    {
        Operation operation;
        operation.digit = static_cast<int>(below(9)) + 1;
        // Out of 100 operations about 45 are key strokes, 10 plus, 10 minus, 3 resets, 6 enable
        // switches, 6 voice switches, 17 ends of a flash and 3 renamings.
        const auto roll = below(100);
        if (roll < 45) {
            operation.kind = Kind::KeyDown;
            operation.code = keyCode();
            // One key stroke in 25 is told to fail. That shows only if the stroke requests a
            // prompt, so not for other keys, silent tiles or tiles that are off.
            operation.promptFails = below(25) == 0;
        } else if (roll < 55) {
            operation.kind = Kind::Plus;
        } else if (roll < 65) {
            operation.kind = Kind::Minus;
        } else if (roll < 68) {
            operation.kind = Kind::Reset;
        } else if (roll < 74) {
            operation.kind = Kind::Enable;
        } else if (roll < 80) {
            operation.kind = Kind::Voice;
        } else if (roll < 97) {
            operation.kind = Kind::FlashEnd;
        } else {
            operation.kind = Kind::Rename;
            // Joins none to three pieces, so a name can be empty and awkward pieces can meet in
            // one name.
            for (auto pieces = below(4); pieces > 0; --pieces) {
                operation.name += namePieces.at(below(namePieces.size()));
            }
        }
        return operation;
    }

private:
    // Plain remainder instead of a standard distribution: the standard fixes the numbers that
    // mt19937_64 produces but not how distributions use them, so a seed gives the same operations
    // with every library. The bound must not be zero.
    std::uint64_t below(std::uint64_t bound) { return engine_() % bound; }

    // Half of them the keypad's digits, a quarter near misses, a quarter anything.
    VirtualKey keyCode()
    {
        // Drawn for every key stroke, even when the code returned is another one, because the near
        // misses below are derived from it.
        const auto keypad = static_cast<VirtualKey>(0x61 + below(9));
        switch (below(4)) {
        case 0:
        case 1:
            return keypad;
        case 2:
            switch (below(4)) {
            case 0:
                // Just outside the digits: keypad 0, *, +, separator and below keypad 0.
                return static_cast<VirtualKey>(below(2) == 0 ? 0x5E + below(3) : 0x6A + below(3));
            // Keypad 1 is 0x61 and becomes 0x31, which must count nothing.
            case 1:
                // The same digit on the main keyboard.
                return static_cast<VirtualKey>(keypad - 0x30);
            // Flipping bit 8 of 0x61 gives 0x0161, which must not be taken for the digit 1.
            // Flipping bit 1 gives 0x63, which is the keypad's 3 and does count.
            default:
                // One bit off: letters, high bytes, sometimes another keypad digit.
                return static_cast<VirtualKey>(keypad ^ (1U << below(16)));
            }
        default:
            return static_cast<VirtualKey>(below(0x10000));
        }
    }

    std::mt19937_64 engine_;
};

// ---------------------------------------------------------------- the run

class Run {
public:
    explicit Run(std::uint64_t seed)
        : seed_(seed)
        , generator_(seed)
    {
        for (const auto& tile : board_.tiles()) {
            const int digit = tile->digit();
            // Counts each tile's announcements under its own digit. The lambda holds this, so the
            // Run must stay where it was built for as long as its tiles can announce anything.
            QObject::connect(tile.get(), &CounterTile::changed, tile.get(),
                             [this, digit] { ++announced_.at(digit); });
        }
    }

    // Empty when every step agreed with the model; else what went wrong first, and where.
    QString perform(int steps)
    {
        for (int step = 1; step <= steps; ++step) {
            const Operation operation = generator_.next();
            recent_.push_back(operation);
            if (recent_.size() > shownOperations) {
                recent_.pop_front();
            }
            // A copy of the model's tiles from before the step; compare() needs it to know which
            // tile had to announce a change.
            const std::array<ModelTile, 10> before = model_.tiles;
            // Zeroed before each step, so the counts cover this operation's announcements alone.
            announced_.fill(0);
            QString fault = apply(operation);
            if (fault.isEmpty()) {
                fault = compare(operation, before);
            }
            if (!fault.isEmpty()) {
                // Stops at the first disagreement, since from there on the model and the program
                // differ and later faults would only follow from this one.
                return report(step, fault);
            }
        }
        return {};
    }

private:
    // Performs the operation on the program and on the model; returns a fault of the stroke's
    // outcome itself.
    QString apply(const Operation& operation)
    {
        CounterTile& tile = board_.tile(operation.digit);
        switch (operation.kind) {
        case Kind::Plus:
            tile.plus();
            model_.plus(operation.digit);
            return {};
        case Kind::Minus:
            tile.minus();
            model_.minus(operation.digit);
            return {};
        case Kind::Reset:
            tile.reset();
            model_.reset(operation.digit);
            return {};
        case Kind::Enable:
            tile.toggleEnable();
            model_.toggleEnable(operation.digit);
            return {};
        case Kind::Voice:
            tile.toggleVoice();
            model_.toggleVoice(operation.digit);
            return {};
        case Kind::FlashEnd:
            tile.endFlash();
            model_.endFlash(operation.digit);
            return {};
        case Kind::Rename:
            // Tiles hold no name here. The model and the program's summary each read their own
            // copy, and a renaming must leave every tile as it was.
            model_.names.at(operation.digit) = operation.name;
            names_.at(operation.digit) = operation.name;
            return {};
        case Kind::KeyDown:
            return keyDown(operation);
        }
        return {};
    }

    QString keyDown(const Operation& operation)
    {
        // The model goes first, because its result says whether this stroke should throw and for
        // which digit.
        const int failing = model_.keyDown(operation.code, operation.promptFails);
        prompt_.failNext = operation.promptFails;
        QString thrown;
        try {
            capture_.keyDown(operation.code);
        } catch (const VoicePromptError& error) {
            thrown = error.message();
        }
        // An unused failure must not carry over to a later stroke.
        prompt_.failNext = false;
        const QString expected =
            failing == 0 ? QString() : QStringLiteral("no sound for %1").arg(failing);
        // Catches both directions: an error that was not due, and a due one that never came and
        // leaves thrown empty.
        if (thrown != expected) {
            return QStringLiteral("the stroke threw \"%1\", expected \"%2\"").arg(thrown, expected);
        }
        return {};
    }

    [[nodiscard]] QString compare(const Operation& operation,
                                  const std::array<ModelTile, 10>& before) const
    {
        for (const auto& tile : board_.tiles()) {
            const int digit = tile->digit();
            const ModelTile& expected = model_.tiles.at(digit);
            const QString fault = compareTile(*tile, expected);
            if (!fault.isEmpty()) {
                return QStringLiteral("tile %1: %2").arg(digit).arg(fault);
            }
            const bool touched =
                digit == operation.digit ||
                (operation.kind == Kind::KeyDown && digit == Model::digitOfKey(operation.code));
            // A tile that the operation was not aimed at must stay quiet, even if its values are
            // still right.
            if (!touched && announced_.at(digit) != 0) {
                return QStringLiteral("tile %1 announced a change, but the operation was not on it")
                    .arg(digit);
            }
            // The announcement is required only when the model's tile really changed. Plus on a
            // tile that is off changes nothing, so that tile may stay silent.
            if (expected != before.at(digit) && announced_.at(digit) == 0) {
                return QStringLiteral("tile %1 changed without announcing it").arg(digit);
            }
        }
        // Both lists hold every request since the start of the run, so a missing, extra or
        // misplaced prompt is found at the step that caused it.
        if (prompt_.requests != model_.requests) {
            return QStringLiteral("%1 prompt requests, expected %2; last %3, expected %4")
                .arg(prompt_.requests.size())
                .arg(model_.requests.size())
                .arg(prompt_.requests.empty() ? 0 : prompt_.requests.back())
                .arg(model_.requests.empty() ? 0 : model_.requests.back());
        }
        if (box_.clears != model_.clears) {
            return QStringLiteral("capture box cleared %1 times, expected %2")
                .arg(box_.clears)
                .arg(model_.clears);
        }
        // Built anew after every operation, so the line is checked against the current counts and
        // names each time.
        const QString line = summaryLine(board_, [this](int digit) { return names_.at(digit); });
        if (line != model_.summary()) {
            // Passing both texts in one arg() call fills both places at once, so a "%2" that a
            // name brings into the first line stays as it is.
            return QStringLiteral("summary line \"%1\", expected \"%2\"")
                .arg(line, model_.summary());
        }
        return {};
    }

    static QString switches(bool counting, bool voice, bool flashing)
    {
        return QStringList{counting ? QStringLiteral("counting") : QStringLiteral("off"),
                           voice ? QStringLiteral("voice") : QStringLiteral("silent"),
                           flashing ? QStringLiteral("flashing") : QStringLiteral("still")}
            .join(u' ');
    }

    // Compares everything a tile shows with what follows from the model's count and three
    // switches. The first difference is returned as text; an empty text means agreement.
    static QString compareTile(const CounterTile& tile, const ModelTile& expected)
    {
        using Picture = CounterTile::Picture;
        const QString countText = QString::fromStdString(std::to_string(expected.count));
        // The number and its text are checked apart, so a text left behind by a change of the
        // count is found too.
        if (tile.count().value() != expected.count || tile.countText() != countText) {
            return QStringLiteral("count %1, expected %2").arg(tile.countText(), countText);
        }
        if (tile.isCounting() != expected.counting || tile.isVoiceOn() != expected.voice ||
            tile.isFlashing() != expected.flashing) {
            return QStringLiteral("switches %1, expected %2")
                .arg(switches(tile.isCounting(), tile.isVoiceOn(), tile.isFlashing()),
                     switches(expected.counting, expected.voice, expected.flashing));
        }
        // Off comes first and is black; a counting tile is green while it flashes and white
        // otherwise.
        const CounterTile::Rgb colour = !expected.counting  ? 0x000000U
                                        : expected.flashing ? 0x00FF00U
                                                            : 0xFFFFFFU;
        if (tile.colour() != colour) {
            return QStringLiteral("colour %1, expected %2")
                .arg(tile.colour(), 6, 16)
                .arg(colour, 6, 16);
        }
        const QString enableTag = expected.counting ? QStringLiteral("+") : QStringLiteral("=");
        const QString voiceTag = expected.voice ? QStringLiteral("V") : QStringLiteral("S");
        if (tile.enableTag() != enableTag || tile.voiceTag() != voiceTag) {
            return QStringLiteral("tags %1%2, expected %3%4")
                .arg(tile.enableTag(), tile.voiceTag(), enableTag, voiceTag);
        }
        if (tile.enablePicture() != (expected.counting ? Picture::EnableOn : Picture::EnableOff) ||
            tile.voicePicture() != (expected.voice ? Picture::VoiceOn : Picture::VoiceOff)) {
            return QStringLiteral("a switch shows the wrong picture");
        }
        return {};
    }

    [[nodiscard]] QString report(int step, const QString& fault) const
    {
        // The seed stands first in the form in which it can be set in the environment to repeat
        // the run. The fault is filled in last, so percent signs from names inside it stay
        // untouched.
        QString text = QStringLiteral("QUORVIK_MODEL_SEED=%1, step %2: %3\nlast operations:")
                           .arg(seed_)
                           .arg(step)
                           .arg(fault);
        for (const Operation& operation : recent_) {
            text += QStringLiteral("\n  ") + operation.text();
        }
        return text;
    }

    std::uint64_t seed_;
    Generator generator_;
    std::deque<Operation> recent_;
    Model model_;

    // The board, prompt and box must be declared before capture_, because members are built in the
    // order of declaration and capture_ is given all three.
    CounterBoard board_;
    RecordingPrompt prompt_;
    RecordingBox box_;
    KeypadCapture capture_{board_, prompt_, box_};
    // The names handed to summaryLine(), kept apart from the model's own copy.
    std::array<QString, 10> names_{};
    std::array<int, 10> announced_{};
};

} // namespace

class TestModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheModel();
};

void TestModel::agreesWithTheModel()
{
    std::uint64_t seed = fixedSeed;
    if (qEnvironmentVariableIsSet("QUORVIK_MODEL_SEED")) {
        bool valid = false;
        // Base 0 lets the prefix decide: "16" and "0x10" are the same seed, while "010" is read as
        // octal 8. A variable that is set but empty or not a number fails the test instead of
        // falling back to the fixed seed.
        seed = qEnvironmentVariable("QUORVIK_MODEL_SEED").toULongLong(&valid, 0);
        QVERIFY2(valid, "QUORVIK_MODEL_SEED must be a number");
    }
    // Printed before the run starts, so the seed is in the log even if the program crashes
    // halfway.
    qInfo("QUORVIK_MODEL_SEED=%llu", static_cast<unsigned long long>(seed));
    Run run(seed);
    const QString fault = run.perform(operationCount);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
