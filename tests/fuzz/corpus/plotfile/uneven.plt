Voltage(X)	Voltage(Y)	Voltage(X)	Voltage(Y)	Voltage(X)	Voltage(Y)
0.5	12	0.5	5		
1	12.25	1	5.1		
		1.5	1e-07		
