#pragma once
// The program's error classes. Every error that leaves a reader or a computation is
// one of these, caught once at a handler boundary: the window's (RelatorioErros) shows
// it in a message box, pluviar-cli writes it on a line. Messages are plain UTF-8
// sentences in Portuguese, without blanks around them.

#include <stdexcept>
#include <string>

// Base of every error the program raises itself.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not a number: "'%s' is not a valid floating point value",
// "'%s' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Index outside a list: "List index out of bounds (%d)".
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A count or size outside its range (a negative matrix dimension, for instance).
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, read or written; the message names the file.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point errors: division by zero, invalid operation, overflow.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
    using EMathError::EMathError;
};
class EInvalidOp : public EMathError {
public:
    using EMathError::EMathError;
};
class EOverflow : public EMathError {
public:
    using EMathError::EMathError;
};
