#!/bin/sh
# Known bad for shellcheck: an unquoted expansion, which splits and globs.
rm $1
