// The printing windows' library. Each window has its own source file beside this one.
