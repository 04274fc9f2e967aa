#pragma once
// The standard streams as the shell needs them; one backend per system.

namespace cli {

enum class TStream { Input, Output, Error };

// Standard output takes the transcript's bytes unchanged; a console on standard error is set
// up for the progress line where the system needs that. Call first.
void PrepareStandardStreams();

bool IsTerminal(TStream stream);

// Columns of standard error's terminal; 0 when unknown.
int TerminalColumns();

// Drops what was typed on standard input's terminal and not read yet: keys pressed during a
// download do not answer a question asked after it.
void DropPendingInput();

// Whether standard input's terminal is gone (hung up, its window closed), after a read of it
// ended or failed.
bool InputHungUp();

// What clears standard error's terminal from the cursor to the end of the line; empty when it
// cannot, and the progress line then pads with spaces instead.
const char* ClearToEndOfLine();

}  // namespace cli
