@echo off
echo Hello from Tolvarine!
pause
