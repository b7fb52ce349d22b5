!! A module file: exported objects and resources.
module Lib reposid("M-1")
{
    .help "Library";
}

export window Shared
{
    integer Size := 2;
    export pushbutton Press
    {
    }
}

export color Ink "blue";

window Private
{
}
