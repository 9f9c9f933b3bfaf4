# Installing the program and its manual page, and the Debian package.
