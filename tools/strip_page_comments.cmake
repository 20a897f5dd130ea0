# Copies the page's style sheet without what only its readers need: its comments (/* ... */),
# its indentation, line ends and the spaces around its punctuation. The page then loads fewer
# bytes; what the rules say is unchanged (no value of ours holds a space that matters beside
# { } : ; or ,).
#
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file> -P tools/strip_page_comments.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${INPUT}" text)
# Style sheets: every comment, whole (they never hold "*/" inside).
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" text "${text}")
# The indentation and the line ends, and the spaces around the punctuation.
string(REGEX REPLACE "[ \t]*\n[ \t]*" "" text "${text}")
string(REGEX REPLACE " *([{};:,>]) *" "\\1" text "${text}")
file(WRITE "${OUTPUT}" "${text}\n")
