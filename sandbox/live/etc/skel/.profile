# Read by login shells.
PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH
umask 022
if [ -n "$BASH_VERSION" ] && [ -f "$HOME/.bashrc" ]; then
    . "$HOME/.bashrc"
fi
