# Copies one of the page's own scripts or style sheets without what only its readers need: their
# comments (// in scripts, alone on a line or after the code and a space, and /* ... */ in style
# sheets) and the indentation. The page then loads fewer bytes; what the code does is unchanged.
# Our scripts keep "//" out of their strings but for addresses, where no space comes before it.
#
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file> -P tools/strip_page_comments.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${INPUT}" text)
# Style sheets: every comment, whole (they never hold "*/" inside).
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" text "${text}")
# Scripts: a line that is a comment and nothing else, and a comment after the code.
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
string(REGEX REPLACE "[ \t]+//[^\n]*" "" text "${text}")
string(REGEX REPLACE "^[ \t]*//[^\n]*\n" "" text "${text}")
# The indentation, and the empty lines left.
string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
