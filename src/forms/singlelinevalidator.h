#pragma once

#include <QValidator>

// Keeps a single-line box to one line of plain text: line breaks, NULs and other
// control characters are dropped as text enters, whether typed, pasted, dropped
// or committed by an input method. Spaces stay.
class SingleLineValidator : public QValidator
{
    Q_OBJECT
public:
    explicit SingleLineValidator(QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;
};
