@echo off
rem Parlavista in the default browser: double-click this file. The translator
rem runs while this window is open; close it (or press Ctrl+C) to stop it.
title Parlavista
"%~dp0parlavista-cli.exe" serve --open
