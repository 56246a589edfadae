#pragma once

#include <QValidator>

// Keeps a single-line box to one line of plain text: line breaks, NULs and other
// control characters are dropped as text enters, whether typed, pasted, dropped
// or committed by an input method. Spaces stay.
class SingleLineValidator : public QValidator
{
    Q_OBJECT
public:
    // Breaks: what a line break or a tab becomes. Spaced, for a keyword: a pasted
    // saying's halves on two lines stay two words.
    enum class Breaks { Dropped, Spaced };
    explicit SingleLineValidator(Breaks breaks, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

private:
    Breaks m_breaks;
};
