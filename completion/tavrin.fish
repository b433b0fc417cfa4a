# fish completion for tavrin: its options, the export's formats, and capture logs (*.LOG and
# *.log, any case) with the directories on the way to them.
# Installed to share/fish/vendor_completions.d/tavrin.fish.

function __tavrin_logs
    set -l token (commandline -ct)
    for path in $token*
        if test -d $path
            echo $path/
        else if string match -qi -- '*.log' $path
            echo $path
        end
    end
end

complete -c tavrin -l help -d 'Show the usage text and exit'
complete -c tavrin -l version -d 'Show the version and the licence and exit'
complete -c tavrin -l export -x -a 'jsonl text' -d 'Write every record to standard output and exit'
complete -c tavrin -f -a '(__tavrin_logs)'
