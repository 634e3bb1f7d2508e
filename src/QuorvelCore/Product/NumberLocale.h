#pragma once
// The locale the process reads and writes numbers in. Making a Qt application adopts the person's locale
// for every category, numbers included; libmpv then refuses to start (it parses its options with the C
// library's number functions), and FFmpeg's option parsing and other libraries would read "0,5" where
// they wrote "0.5". Qt formats numbers for people through QLocale and needs none of it, so numbers stay
// in C while the person's locale governs text, collation, dates and the rest.
namespace quorvel::NumberLocale {

// Right after every Qt application is made, before any player, encoder or reader starts.
void useC();

}  // namespace quorvel::NumberLocale
