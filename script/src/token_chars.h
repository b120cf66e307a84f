#pragma once
// The characters a script word is made of and those that stand alone as one-character tokens:
// the interpreter reads scripts by them and the debugger colours its listing by the same rule.

namespace script_tokens {

inline constexpr char token_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890_\\:%.'?!/-*";
inline constexpr char delimiter_chars[] = "<>\"{}^()|[]=";

} // namespace script_tokens
