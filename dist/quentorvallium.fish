# fish completion for quentorvallium, made by the build from the program's table of options
# (quentorvallium-option-texts fish): change the table, not this file.
complete -c quentorvallium -f
# The files that the word being completed begins and that end in one of the endings given,
# and the folders on the way to them.
function __quentorvallium_files
    set -l pattern '^.*(?:\\.(?:'(string join '|' $argv)')|/)$'
    set -l word (string replace -r -- '^--[^=]*=' '' (commandline -ct))
    complete -C "__fish_command_without_completions $word" | string replace -r '\t.*' '' |
        string match -r -- $pattern
end
complete -c quentorvallium -l keys -x -d 'play these keys first'
complete -c quentorvallium -l keys-file -r -F -d 'play the keys of this file first'
complete -c quentorvallium -l plan -r -F -d 'keep the plan in this file from one run to the next'
complete -c quentorvallium -l screenshot -x -a '(__quentorvallium_files png txt)' -d 'write the screen of the last wait for a key'
complete -c quentorvallium -l days -x -a '(__quentorvallium_files csv)' -d 'write every day entered as CSV'
complete -c quentorvallium -l plot -x -a '(__quentorvallium_files svg)' -d 'write the whole plan as an SVG picture'
complete -c quentorvallium -l graphics -x -a 'auto braille ascii sixel kitty words' -d 'how the terminal shows the chart'
complete -c quentorvallium -l window -d 'run in a desktop window'
complete -c quentorvallium -l scale -x -a '1 2 3 4 5 6 7 8' -d 'the window'\''s first size'
complete -c quentorvallium -l aspect -x -a '4:3 1:1' -d 'the window picture'\''s shape'
complete -c quentorvallium -s h -l help -d 'show the options and exit'
complete -c quentorvallium -s V -l version -d 'show the version and exit'
