txtregion
0,0,10,10
