# Read by interactive shells.
case $- in
*i*) ;;
*) return ;;
esac
PS1='\u@\h:\w\$ '
HISTFILE=/tmp/.bash_history
