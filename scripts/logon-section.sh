#!/usr/bin/env bash
# Prints a session file's logon section for a private cluster reached through its
# socket folder, where it trusts local users, so the file holds no password.
#   logon-section.sh SECTION SOCKET_FOLDER PORT USER DATABASE
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 SECTION SOCKET_FOLDER PORT USER DATABASE" >&2; exit 2; }
cat <<INI
[$1]
SavePassword=0
PasswordEncrypted=1
Password=
UseUnicode=1
UseSSH=0
DBType=PostgreSQL
Server=$2
Port=$3
Username=$4
Database=$5
INI
