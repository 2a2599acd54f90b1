# The course of every stage, written as rows of panels, gates and enemies by their time on the road.
# Writes the stage table and the stage settings table:
#   python3 tools/stagegen/stages.py assets/DataTable
# Tokens: R<op><n> rise-and-fall panel, E<op><n> experience panel (op one of + - * /), A<n> attribute
# panel; gate(t, choice), spray(t, choice) and enemy(t, x...) place gates and enemies.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stagelib import Stage, write
S=[]
# 1: steering and rise-and-fall panels
s=Stage(1,32,False,False,False); S.append(s)
s.row(3,'R+3','R-2'); s.row(6,'R-3','R*2','R+2'); s.row(9,'R+4','R+1'); s.row(12,'R/2','R+2','R-5')
s.row(15,'R-6','R+3','R-2'); s.row(18,'R+2','R+1','R-6'); s.row(21,'R-3','R+2'); s.row(24,'R/3','R+2','R-5')
s.row(27,'R+3','R-2','R-12')
# 2: multiply or add, and losses that wipe a small group out
s=Stage(2,34,False,False,False); S.append(s)
s.row(3,'R+4','R*2'); s.row(6,'R-12','R+5'); s.row(9,'R*2','R+8','R/2'); s.row(12,'R/4','R-6')
s.row(15,'R+3','R/2','R+5'); s.row(18,'R-30','R-4'); s.row(21,'R/2','R+2','R-10'); s.row(24,'R+3','R/3')
s.row(27,'R-15','R/2','R+2'); s.row(30,'R+2','R-3')
# 3: experience and hatching
s=Stage(3,36,False,False,True); S.append(s)
s.row(3,'R+3','R*2'); s.row(6,'E+10','E+20'); s.row(9,'E+5','E+15','E-10'); s.side(12,'A1','A2')
s.row(15,'R+2','R-4'); s.row(18,'E+20','E-10','E*2'); s.row(21,'R+3','R/2'); s.row(24,'E+30','E/2')
s.row(27,'R-2','R+2','R-6'); s.row(30,'E+40','E-20'); s.row(33,'R*2','R+3')
# 4: enemies
s=Stage(4,36,False,True,True); S.append(s)
s.row(3,'R+3','R*2'); s.side(6,'A1','A2'); s.enemy(9,0.5); s.row(12,'R+3','R-3'); s.enemy(15,0.25,0.75)
s.enemy(17.5,1/6); s.row(18,'R+4','R+2','R-5'); s.enemy(21,0.2,0.5); s.row(24,'E+30','E+10')
s.enemy(27,0.5,0.8); s.row(30,'R+2','R/2','R*2'); s.enemy(33,0.2,0.5,0.8)
# 5: first boss: hatch and evolve fully
s=Stage(5,38,True,True,True); S.append(s)
s.row(3,'R+3','R*2'); s.side(6,'A1','A2'); s.row(9,'R+3','R-3'); s.row(12,'E+30','E+20','E-10')
s.enemy(15,0.3,0.7); s.row(18,'E*2','E+30','E/2'); s.row(21,'E+40','E+30','E-20'); s.enemy(24,0.5)
s.row(27,'E+20','E+10'); s.row(30,'R*2','R/2'); s.enemy(33,0.25,0.75); s.row(35,'R+2','R*2','R-6')
# 6: hatch before training: an egg's experience stops at its last step
s=Stage(6,40,True,True,True); S.append(s)
s.row(3,'R+3','R+2'); s.row(6,'E+50','A1'); s.row(9,'A2','E+50'); s.enemy(12,0.5)
s.row(15,'E+20','E+10','E-20'); s.enemy(18,0.2,0.8); s.row(21,'E+20','E/2','R+2'); s.row(24,'R+2','R-2','R-5')
s.side(27,'E+10','E+5'); s.enemy(30,0.3,0.7); s.row(33,'R*2','R/2'); s.enemy(36,0.2,0.5,0.8)
# 7: the monster gate sets the step: numbers before it, experience after it
s=Stage(7,42,True,True,True); S.append(s)
s.row(3,'R+3','R-2'); s.row(6,'E+30','R+3'); s.row(9,'R+2','E+20','R+4'); s.gate(13,1)
s.row(16,'E+30','E+10','E-5'); s.enemy(19,0.5); s.row(22,'E*2','E-10','E+20'); s.side(25,'R+4','R+2')
s.row(28,'E+40','E+10','E-40'); s.enemy(31,0.25,0.75); s.row(34,'R*2','R/2','R-6'); s.row(37,'E-10','R*2')
s.enemy(40,0.5)
# 8: paint and push through
s=Stage(8,38,False,True,True); S.append(s)
s.row(3,'R+3','R*2'); s.spray(6,1); s.row(9,'R/2','R+4','R-6'); s.enemy(12,0.2,0.5); s.side(15,'A2','A1')
s.row(18,'R+3','R-10'); s.enemy(21,0.5,0.8); s.spray(24,2); s.row(27,'R-15','R+2','R/3'); s.enemy(30,0.2,0.8)
s.row(33,'E+40','R*2'); s.enemy(35.5,0.2,0.5,0.8)
# 9: a minus bigger than the experience turns the group back into eggs
s=Stage(9,42,True,True,True); S.append(s)
s.row(3,'R+3','R*2'); s.side(6,'A1','A2'); s.row(9,'E-10','E+20'); s.row(12,'E+10','E-30','E+30')
s.spray(15,2); s.row(18,'R+2','E-60','R-3'); s.row(21,'E*2','E-40','E+20'); s.enemy(24,0.3,0.7)
s.row(27,'E-20','R+2','E/2'); s.side(30,'A2','A1'); s.row(33,'R*2','E-100','R+3'); s.enemy(36,0.2,0.5,0.8)
s.row(39,'E+10','E-5')
# 10: numbers and experience mixed: monsters that join keep the step's progress
s=Stage(10,44,True,True,True); S.append(s)
s.row(3,'R+3','R*2'); s.row(6,'A2','R+3','A1'); s.row(9,'E+25','E+15'); s.row(12,'R*2','E+25'); s.enemy(15,0.5)
s.row(18,'E+15','R+6','E+5'); s.row(21,'R*2','E+30','R+4'); s.enemy(24,0.25,0.75); s.row(27,'R+3','R+2','R-6')
s.row(30,'E-30','R+2'); s.enemy(33,0.5); s.row(36,'R*2','E/3','R-4'); s.side(39,'E+5','E+5'); s.enemy(42,0.2,0.5,0.8)
# 11: a gate gives the last step: keep it
s=Stage(11,44,True,True,True); S.append(s)
s.row(3,'R+3','R*2'); s.row(6,'E+20','R+3'); s.gate(9,4); s.row(12,'E-10','R+2','E/2'); s.enemy(15,0.2,0.8)
s.row(18,'R+2','E-1','R-2'); s.row(21,'E/2','R+2','E-20'); s.enemy(24,0.5); s.row(27,'R+3','E-50','R+2')
s.side(30,'A1','A2'); s.row(33,'E-5','R*2','E-5'); s.enemy(36,0.2,0.5,0.8); s.row(39,'R*3','E/3')
# 12: finale
s=Stage(12,48,True,True,True); S.append(s)
s.row(3,'R+3','R*2'); s.row(6,'E+40','R+3'); s.side(9,'A1','A2'); s.row(12,'E+20','E-30','E+10')
s.enemy(15,0.3,0.7); s.gate(18,2); s.row(21,'E+30','R*2','E-10'); s.enemy(24,0.5); s.row(27,'R*2','E+20','E-40')
s.row(30,'E*2','R+3','E+20'); s.spray(33,1); s.row(36,'R+3','E-20','R+2'); s.row(39,'E/2','R+2','E-1')
s.enemy(42,0.2,0.5,0.8); s.row(45,'R*3','E-10')
write(S, sys.argv[1])
