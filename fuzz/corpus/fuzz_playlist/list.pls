[playlist]
File1=one.mp3
Title1=One
Length1=10
File2=sub\two.ogg
File3=three.mp3
NumberOfEntries=2
Version=2
